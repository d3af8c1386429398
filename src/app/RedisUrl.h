#pragma once
#include <QString>

namespace sw {

// Where a queue lives: redis://HOST[:PORT]/STREAM.
struct RedisUrl {
    QString host;
    int port = 6379;
    QString stream;

    QString Text() const;  // the URL again, for messages
};

// Empty on success, else the error line. A user or password in the URL is
// refused: it would be readable by every user in the process list; the
// server password comes from the file named by "Redis Password File".
QString ParseRedisUrl(const QString& text, RedisUrl& url);

}  // namespace sw
