#include "app/RedisUrl.h"

#include "base/Language.h"

namespace sw {

namespace {

const QString kScheme = QStringLiteral("redis://");

bool ReadPort(const QString& text, int& port)
{
    // More than five characters can not be a port up to 65535, and the limit also keeps toInt from
    // overflowing.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    port = text.toInt();
    // port is written before the range check; on failure ParseRedisUrl resets the whole url.
    return port > 0 && port <= 65535;
}

// HOST, HOST:PORT, [IPv6] or [IPv6]:PORT.
bool ReadAuthority(const QString& authority, RedisUrl& url)
{
    QString portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        // Refuses a missing ']' (-1) and an empty "[]" (close 1).
        if (close < 2)
            return false;
        url.host = authority.mid(1, close - 1);
        const QString rest = authority.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
        // "[::1]:6380" gives host "::1" and port text "6380"; "[::1]" alone keeps port 6379.
        portText = rest.mid(1);
        if (rest.isEmpty())
            return true;
    } else {
        // The first colon splits host from port, so an unbracketed "::1" leaves an empty host and
        // is refused. "host:" leaves empty port text, which ReadPort refuses.
        const qsizetype colon = authority.indexOf(u':');
        url.host = colon < 0 ? authority : authority.left(colon);
        if (colon < 0)
            return !url.host.isEmpty();
        portText = authority.mid(colon + 1);
    }
    return !url.host.isEmpty() && ReadPort(portText, url.port);
}

bool IsPlainName(const QString& text)
{
    for (QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return !text.isEmpty();
}

}  // namespace

QString RedisUrl::Text() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return kScheme + shownHost + u':' + QString::number(port) + u'/' + stream;
}

QString ParseRedisUrl(const QString& text, RedisUrl& url)
{
    url = RedisUrl();
    const QString bad = TrFormat("Error, %s is no Redis address of the form redis://HOST[:PORT]/STREAM!", {text});
    if (!text.startsWith(kScheme, Qt::CaseInsensitive))
        return bad;
    const QString rest = text.mid(kScheme.size());
    // The stream is everything after the first slash and may itself contain slashes; IsPlainName
    // refuses an empty stream or one with spaces or control characters.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return bad;
    const QString authority = rest.left(slash);
    if (authority.contains(u'@'))
        return Tr("Error, a Redis address takes no user or password: name a password file with the "
                  "setting \"Redis Password File\"!");
    url.stream = rest.mid(slash + 1);
    if (!ReadAuthority(authority, url) || !IsPlainName(url.host) || !IsPlainName(url.stream)) {
        url = RedisUrl();
        return bad;
    }
    return {};
}

}  // namespace sw
