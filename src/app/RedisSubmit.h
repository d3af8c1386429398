#pragma once
#include "app/RedisUrl.h"

#include <QStringList>

namespace sw {

struct AppContext;

// `slidewright --submit redis://HOST[:PORT]/STREAM SOURCE [SWITCHES]`: the
// files a command-line run with those switches would convert become jobs of
// the stream. Prints how many; errors go to ctx.log.
void SubmitRedisJobs(AppContext& ctx, const RedisUrl& url, const QStringList& switches);

}  // namespace sw
