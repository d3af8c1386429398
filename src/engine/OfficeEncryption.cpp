/*
 * Tells whether a file is a password-encrypted binary presentation in two stages: first a cheap
 * comparison of the file's first bytes, then a look at the stream names of its compound storage,
 * opened through the office. A storage that holds "EncryptionInfo" or lacks "PowerPoint Document"
 * is ruled out first. After that, either an "EncryptedSummary" stream or the token in the "Current
 * User" stream decides. Any office error other than a lost connection counts as no.
 */
#include "engine/OfficeEncryption.h"

#include "engine/OfficeUnoText.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/embed/OLESimpleStorage.hpp>
#include <com/sun/star/io/XInputStream.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/ucb/SimpleFileAccess.hpp>

#include <QFile>

using namespace css;

namespace sw {

namespace {

bool IsCompoundFile(const QString& path)
{
    // Only the first eight bytes are compared. A file that cannot be opened, or is shorter than
    // eight bytes, yields false without the office being asked.
    static const QByteArray kMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kMagic.size()) == kMagic;
}

// The "Current User" record's header token of an encrypted document.
constexpr quint32 kEncryptedToken = 0xF3D1C4DF;

bool CurrentUserSaysEncrypted(const uno::Reference<container::XNameAccess>& storage)
{
    uno::Reference<io::XInputStream> stream;
    storage->getByName(OUString("Current User")) >>= stream;
    if (!stream.is())
        return false;
    uno::Sequence<sal_Int8> head;
    // readBytes returns the count it read, so a stream shorter than 16 bytes counts as not
    // encrypted.
    if (stream->readBytes(head, 16) < 16)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(head.getConstArray());
    // Bytes 12 to 15 are read as a little-endian 32-bit value: DF C4 D1 F3 in that order give
    // 0xF3D1C4DF.
    const quint32 token = quint32(b[12]) | quint32(b[13]) << 8 | quint32(b[14]) << 16 |
                          quint32(b[15]) << 24;
    return token == kEncryptedToken;
}

}  // namespace

bool IsEncryptedBinaryPresentation(const uno::Reference<uno::XComponentContext>& context,
                                   const QString& path)
{
    if (!IsCompoundFile(path))
        return false;
    try {
        const auto input = ucb::SimpleFileAccess::create(context)->openFileRead(FileUrl(path));
        uno::Reference<container::XNameAccess> storage(
            embed::OLESimpleStorage::createFromInputStream(context, input, false),
            uno::UNO_QUERY_THROW);
        // An encrypted OOXML package also lives in a compound file; the
        // office decrypts that one itself.
        if (storage->hasByName(OUString("EncryptionInfo")) ||
            !storage->hasByName(OUString("PowerPoint Document")))
            return false;
        return storage->hasByName(OUString("EncryptedSummary")) ||
               (storage->hasByName(OUString("Current User")) && CurrentUserSaysEncrypted(storage));
    } catch (const lang::DisposedException&) {
        // A lost office must reach the caller rather than read as not encrypted.
        throw;
    } catch (const uno::Exception&) {
        return false;  // not a storage the office can read: not this case
    }
}

}  // namespace sw
