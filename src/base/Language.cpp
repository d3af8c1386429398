/*
 * Holds the interface language as one immutable Catalogue behind an atomic shared pointer.
 * SetInterfaceLanguage builds a new Catalogue and stores it whole, and Tr loads a snapshot, so a
 * thread translating during a switch keeps the old locale alive until it is done. Before a
 * catalogue is used, its MO header is read directly to check that it declares UTF-8. A failure
 * sets broken, which every later switch copies forward.
 */
#include "base/Language.h"

#include "base/DataDirs.h"

#include <QFile>
#include <QFileInfo>

#include <boost/locale/generator.hpp>
#include <boost/locale/message.hpp>

#include <atomic>
#include <locale>
#include <memory>

namespace sw {

namespace {

// The language in force. Worker threads translate while the windows switch,
// so it is replaced whole, never changed in place.
struct Catalogue {
    QString code = QStringLiteral("en");
    std::locale locale;
    bool translating = false;
    bool broken = false;  // a catalogue was unusable: no translation any more
};

std::atomic<std::shared_ptr<const Catalogue>>& Current()
{
    static std::atomic<std::shared_ptr<const Catalogue>> current{std::make_shared<const Catalogue>()};
    return current;
}

quint32 ReadWord(const QByteArray& data, qsizetype at, bool bigEndian)
{
    // A read out of range yields 0 rather than touching bytes past the buffer.
    if (at < 0 || at + 4 > data.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                     : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// The header of an MO file: the translation of the empty message.
QByteArray CatalogueHeader(const QByteArray& data)
{
    const quint32 magic = ReadWord(data, 0, false);
    // The magic word is read little-endian; its byte-swapped form marks a big-endian file, and any
    // other value means the data is not a catalogue.
    const bool bigEndian = magic == 0xde120495u;
    if (!bigEndian && magic != 0x950412deu)
        return {};
    const quint32 count = ReadWord(data, 8, bigEndian);
    const quint32 originals = ReadWord(data, 12, bigEndian);
    const quint32 translations = ReadWord(data, 16, bigEndian);
    for (quint32 i = 0; i < count; ++i) {
        // The header is the entry whose original has length 0, which is the empty message.
        if (ReadWord(data, qsizetype(originals) + 8 * i, bigEndian) != 0)
            continue;
        const quint32 length = ReadWord(data, qsizetype(translations) + 8 * i, bigEndian);
        const quint32 offset = ReadWord(data, qsizetype(translations) + 8 * i + 4, bigEndian);
        if (qsizetype(offset) + length > data.size())
            return {};
        return data.mid(offset, length);
    }
    return {};
}

bool DeclaresUtf8(const QString& moFile)
{
    QFile file(moFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = CatalogueHeader(file.readAll()).toLower();
    const qsizetype at = header.indexOf("charset=");
    if (at < 0)
        return false;
    QByteArray charset = header.mid(at + 8);
    const qsizetype end = charset.indexOf('\n');
    // Only the text from "charset=" to the line end counts, after lowering: "charset=UTF-8"
    // matches, "charset=utf8" does not.
    return charset.left(end < 0 ? charset.size() : end).trimmed() == "utf-8";
}

}  // namespace

QString Tr(const char* english)
{
    const std::shared_ptr<const Catalogue> current = Current().load();
    // Empty texts are not looked up, since gettext of the empty message returns the catalogue
    // header.
    if (!current->translating || !english || !*english)
        return QString::fromUtf8(english);
    return QString::fromStdString(boost::locale::gettext(english, current->locale));
}

QString FillPlaceholders(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size() + 64);
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const QChar kind = text.at(i + 1);
            if (kind == u's' || kind == u'd') {
                // Example: "%s of %d" with {"3"} gives "3 of ". A missing argument fills nothing,
                // and a "%" before any other letter or at the very end is copied as it is.
                out += next < args.size() ? args.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString TrFormat(const char* english, const QStringList& args)
{
    return FillPlaceholders(Tr(english), args);
}

QString LocaleDir()
{
    return ResourceDir() + QStringLiteral("/locale");
}

QString CatalogueFile(const QString& localeDir, const QString& code)
{
    // "de_AT" tries the folder de_AT, then de. A code containing "/" or starting with "." is
    // skipped, so it cannot lead outside the locale folder.
    for (const QString& folder : {code, code.left(2)}) {
        if (folder.isEmpty() || folder.contains(u'/') || folder.startsWith(u'.'))
            continue;
        const QString path = localeDir + u'/' + folder + QStringLiteral("/LC_MESSAGES/default.mo");
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString SetInterfaceLanguage(const QString& code, const QString& localeDir)
{
    auto next = std::make_shared<Catalogue>();
    next->code = code.isEmpty() ? QStringLiteral("en") : code;
    // broken is copied forward, so once it is set, no later call looks for a catalogue.
    next->broken = Current().load()->broken;
    QString error;
    const QString file = next->broken ? QString() : CatalogueFile(localeDir, code);
    if (!file.isEmpty() && !DeclaresUtf8(file)) {
        next->broken = true;
        // The message is formatted before the store, so it appears in the language still in force.
        error = TrFormat("The catalogue %s does not declare charset=utf-8; the texts stay in English.",
                         {file});
    } else if (!file.isEmpty()) {
        boost::locale::generator generator;
        generator.add_messages_path(localeDir.toStdString());
        generator.add_messages_domain("default");
        // The third part from the end of ".../de/LC_MESSAGES/default.mo" is "de", the folder
        // actually found, which gives the locale name "de.UTF-8".
        const QString folder = file.section(u'/', -3, -3);
        next->locale = generator(folder.toStdString() + ".UTF-8");
        next->translating = true;
    }
    Current().store(std::move(next));
    return error;
}

QString InterfaceLanguage()
{
    return Current().load()->code;
}

}  // namespace sw
