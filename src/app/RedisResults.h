#pragma once
#include "app/RedisUrl.h"

#include <QString>

namespace sw {

struct AppContext;

// `slidewright --results redis://HOST[:PORT]/STREAM [--report FILE]`:
// prints each job's result once as it arrives, until every submitted job is
// answered (or SIGINT/SIGTERM). Failed jobs are error lines of ctx.log.
void ShowRedisResults(AppContext& ctx, const RedisUrl& url, const QString& reportFile);

}  // namespace sw
