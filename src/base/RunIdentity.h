#pragma once
#include <QString>

namespace sw {

// Names a running process beyond doubt: "<pid>-<start time>-<host tag>".
// The start time tells a reused process id apart; the host tag keeps a
// folder shared between machines from being judged by the wrong one.
QString RunId();

// The id at the start of text ("<pid>-<start>-<host>" and anything after a
// further "-"); empty when text does not begin with one.
QString RunIdPrefix(const QString& text);

// True only when the run named by id is certainly over: it ran on this
// machine and its process is gone (or the id now belongs to a later
// process). An id of another machine, or one that can not be checked,
// counts as alive.
bool RunIsGone(const QString& id);

}  // namespace sw
