#pragma once
#include "app/RedisUrl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

struct redisContext;

namespace sw {

// One reply of the server, copied out of hiredis' reply tree.
struct RedisValue {
    enum class Kind { Nil, Integer, String, Status, Error, Array };
    Kind kind = Kind::Nil;
    qint64 integer = 0;
    QByteArray text;  // String, Status and Error
    std::vector<RedisValue> elements;

    bool IsError() const { return kind == Kind::Error; }
    bool IsNil() const { return kind == Kind::Nil; }
    bool IsArray() const { return kind == Kind::Array; }
    // The element at i, or a Nil value when there is none.
    const RedisValue& At(size_t i) const;
};

using RedisArguments = QList<QByteArray>;

// The field/value pairs of one stream entry, in order.
using RedisFields = QList<QPair<QByteArray, QByteArray>>;

// The pairs of an entry's flat field list; an odd last name is dropped.
RedisFields FieldsOf(const RedisValue& flat);
// XADD stream * with the pairs.
RedisArguments XAddArguments(const QByteArray& stream, const RedisFields& fields);

// A blocking connection to one server (hiredis' synchronous API). Every
// command is an argument vector, never a format string built from input. An
// I/O error closes the connection; Connect() opens it again.
class RedisConnection {
public:
    // passwordFile: its first line is sent with AUTH; empty: no AUTH.
    RedisConnection(const RedisUrl& url, const QString& passwordFile);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Empty on success, else the reason (never the password).
    QString Connect();
    bool Connected() const { return m_context != nullptr; }
    void Close();

    // Empty when the server answered (an error reply included), else why the
    // connection was lost; the connection is then closed.
    QString Command(const RedisArguments& arguments, RedisValue& reply);

    const RedisUrl& Url() const { return m_url; }

private:
    QString Authenticate();

    RedisUrl m_url;
    QString m_passwordFile;
    redisContext* m_context = nullptr;
};

// XGROUP CREATE with MKSTREAM; an existing group is fine. Empty on success.
QString CreateConsumerGroup(RedisConnection& connection, const QByteArray& stream, const QByteArray& group,
                            const QByteArray& startId);

}  // namespace sw
