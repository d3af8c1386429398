#pragma once
#include <QString>

namespace sw {

// A host's own save-as file format number, as the office writes it.
struct NativeFormat {
    enum class Kind {
        Document,     // the whole document through one export filter
        SlideImages,  // one picture per slide (filter holds the picture's media type)
        Revisions,    // a text document with its changes tracked and shown
        EncodedText,  // plain text in an encoding chosen from the document
        NoOutput,     // the document is opened and closed, nothing is written
    };
    Kind kind = Kind::Document;
    QString filter;     // the office's filter name, or the media type of slide pictures
    QString extension;  // the file extension the office writes, with its dot
};

// The host's remapping of a save-as number: the presentation host saves 16
// and 17 as 19; the spreadsheet host saves the retired text numbers 19 and 21
// as -4158 and the retired CSV numbers 22 and 24 as 6.
int RemapFormatCode(const QString& hostKind, int code);

// The office's way of writing a (remapped) save-as number of the host;
// false when the office has no filter for it.
bool FindNativeFormat(const QString& hostKind, int code, NativeFormat& format);

// The text-document filter that fits a destination's extension (.docx,
// .odt, .rtf); Word 97 for any other.
QString TextDocumentFilter(const QString& destination);

// The encoding of the encoded-text output, as the office's text filter names
// it: the one the document was opened in when it holds no characters or was
// opened in a Unicode encoding; else, by the Asian language of its first
// character, Big5 for Chinese of Taiwan, Hong Kong, Singapore and Macau and
// GBK for Chinese of the PRC; else again the one it was opened in.
// openCharset is empty for a document not read from text (UTF-8 then, unless
// the Chinese rule applies). asianLocale: "zh-CN", "zh-TW", ...
QString EncodedTextCharset(int characterCount, const QString& openCharset,
                           const QString& asianLocale);

}  // namespace sw
