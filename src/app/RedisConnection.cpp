/*
 * Wraps a blocking hiredis connection. Connect opens the socket with a connect timeout, sets a
 * reply timeout and, when a password file is configured, sends AUTH with the file's first line.
 * Command sends one argument vector and deep-copies hiredis' reply tree into a RedisValue, then
 * frees the hiredis reply at once, so callers never hold hiredis memory. A failed Connect or
 * Command closes the context, and Connected() reports false until Connect succeeds again.
 */
#include "app/RedisConnection.h"

#include "base/Language.h"

#include <QFile>

#include <hiredis/hiredis.h>

#include <sys/time.h>

namespace sw {

namespace {

// Longer than any BLOCK a caller uses, so a quiet server is no lost one.
constexpr int kReplyTimeoutSec = 10;
constexpr int kConnectTimeoutSec = 5;

// Copies the tree recursively. Strings are copied with their length, so embedded zero bytes
// survive. Any reply type not handled here, nil included, stays Kind::Nil.
RedisValue CopyReply(const redisReply* r)
{
    RedisValue v;
    if (!r)
        return v;
    switch (r->type) {
    case REDIS_REPLY_INTEGER:
        v.kind = RedisValue::Kind::Integer;
        v.integer = r->integer;
        break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
        v.kind = r->type == REDIS_REPLY_STRING   ? RedisValue::Kind::String
                 : r->type == REDIS_REPLY_STATUS ? RedisValue::Kind::Status
                                                 : RedisValue::Kind::Error;
        v.text = QByteArray(r->str, qsizetype(r->len));
        break;
    case REDIS_REPLY_ARRAY:
        v.kind = RedisValue::Kind::Array;
        v.elements.reserve(r->elements);
        for (size_t i = 0; i < r->elements; ++i)
            v.elements.push_back(CopyReply(r->element[i]));
        break;
    default:
        break;
    }
    return v;
}

}  // namespace

const RedisValue& RedisValue::At(size_t i) const
{
    // A shared Nil lets callers chain At() through a reply of unknown shape; e.g.
    // reply.At(0).At(1) on a Nil reply yields an empty element list.
    static const RedisValue nil;
    return i < elements.size() ? elements[i] : nil;
}

RedisConnection::RedisConnection(const RedisUrl& url, const QString& passwordFile)
    : m_url(url), m_passwordFile(passwordFile)
{
}

RedisConnection::~RedisConnection()
{
    Close();
}

void RedisConnection::Close()
{
    if (m_context)
        redisFree(m_context);
    m_context = nullptr;
}

QString RedisConnection::Connect()
{
    // Any earlier context is freed first, so Connect also serves as a reconnect.
    Close();
    const timeval connectTimeout{kConnectTimeoutSec, 0};
    m_context = redisConnectWithTimeout(m_url.host.toUtf8().constData(), m_url.port, connectTimeout);
    if (!m_context)
        return TrFormat("can not reach %s", {m_url.Text()});
    if (m_context->err) {
        // The reason is copied before Close, because errstr lives inside the context that Close
        // frees.
        const QString reason = QString::fromUtf8(m_context->errstr);
        Close();
        return TrFormat("can not reach %s: %s", {m_url.Text(), reason});
    }
    const timeval replyTimeout{kReplyTimeoutSec, 0};
    redisSetTimeout(m_context, replyTimeout);
    const QString error = Authenticate();
    if (!error.isEmpty())
        Close();
    return error;
}

QString RedisConnection::Authenticate()
{
    if (m_passwordFile.isEmpty())
        return {};
    QFile file(m_passwordFile);
    if (!file.open(QIODevice::ReadOnly))
        return TrFormat("can not read the Redis password file %s, error reason is %s",
                        {m_passwordFile, file.errorString()});
    QByteArray password = file.readLine();
    // Strips any run of trailing CR and LF, so a file saved with CRLF line endings yields the same
    // password as one with LF endings.
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    RedisValue reply;
    const QString error = Command({QByteArrayLiteral("AUTH"), password}, reply);
    password.fill('\0');
    // A non-empty error means Command lost the connection and has already closed it.
    if (!error.isEmpty())
        return error;
    // The server's text names no password; it is safe to show.
    if (reply.IsError())
        return TrFormat("%s refused the password: %s", {m_url.Text(), QString::fromUtf8(reply.text)});
    return {};
}

QString RedisConnection::Command(const RedisArguments& arguments, RedisValue& reply)
{
    reply = RedisValue();
    if (!m_context)
        return TrFormat("not connected to %s", {m_url.Text()});
    // Each argument is passed with its length, so spaces, quotes or binary bytes reach the server
    // unchanged; the pointers stay valid because arguments outlives the call.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const QByteArray& a : arguments) {
        argv.push_back(a.constData());
        lengths.push_back(size_t(a.size()));
    }
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(m_context, int(argv.size()), argv.data(), lengths.data()));
    if (!r) {
        const QString reason = QString::fromUtf8(m_context->errstr);
        Close();
        return TrFormat("lost the connection to %s: %s", {m_url.Text(), reason});
    }
    reply = CopyReply(r);
    freeReplyObject(r);
    return {};
}

RedisFields FieldsOf(const RedisValue& flat)
{
    RedisFields fields;
    // Takes pairs only while a value follows the name: five elements give two pairs.
    for (size_t i = 0; i + 1 < flat.elements.size(); i += 2)
        fields.append({flat.elements[i].text, flat.elements[i + 1].text});
    return fields;
}

RedisArguments XAddArguments(const QByteArray& stream, const RedisFields& fields)
{
    RedisArguments arguments{"XADD", stream, "*"};
    for (const auto& [name, value] : fields)
        arguments << name << value;
    return arguments;
}

QString CreateConsumerGroup(RedisConnection& connection, const QByteArray& stream, const QByteArray& group,
                            const QByteArray& startId)
{
    RedisValue reply;
    const QString error = connection.Command(
        {"XGROUP", "CREATE", stream, group, startId, "MKSTREAM"}, reply);
    if (!error.isEmpty())
        return error;
    // BUSYGROUP is the server's reply for a group that already exists, so creating the group again
    // counts as success.
    if (reply.IsError() && !reply.text.startsWith("BUSYGROUP"))
        return QString::fromUtf8(reply.text);
    return {};
}

}  // namespace sw
