/*
 * Builds the option text. Each set option is a line starting with kCrLf, the textdelimit line is
 * always written, and one kCrLf closes the block. Example: no passwords or plugins, textDelimit -1
 * and a non-numeric format code give kCrLf "textdelimit=-1" kCrLf kCrLf.
 */
#include "convert/OptionBlockBuilder.h"

#include "base/OptionBlock.h"

namespace sw {

QString BuildOptionBlock(const ManualSettings& s, const FormatCatalogue& catalogue,
                         const GhostscriptSettings& gs, int formatIndex)
{
    QString block;
    if (!s.openPassword.isEmpty())
        block += kCrLf + QStringLiteral("openpassword=") + s.openPassword;
    if (!s.workbookPassword.isEmpty())
        block += kCrLf + QStringLiteral("workbookprotectpassword=") + s.workbookPassword;
    if (!s.worksheetPassword.isEmpty())
        block += kCrLf + QStringLiteral("worksheetprotectpassword=") + s.worksheetPassword;
    if (s.runPlugin)
        block += kCrLf + QStringLiteral("runplugin");
    if (s.pluginSave)
        block += kCrLf + QStringLiteral("runpluginsave");
    block += kCrLf + QStringLiteral("textdelimit=") + QString::number(s.textDelimit) + kCrLf;
    const QString code = FormatCodeAt(catalogue, formatIndex);
    bool numeric = false;
    const int codeValue = code.toInt(&numeric);
    // Ghostscript format options are added only when the catalogue code parses as an integer; they
    // follow straight after the textdelimit line's kCrLf.
    if (numeric)
        block += gs.FormatOptionText(codeValue);
    if (s.appointedSheet)
        block += kCrLf + QStringLiteral("sheetrangedelimit=") + QString::number(s.sheet);
    if (s.pagesFromTo) {
        // A page bound of 0 or less is left out, so that side of the range stays open.
        if (s.pageFrom > 0)
            block += kCrLf + QStringLiteral("pagerangefromdelimit=") + QString::number(s.pageFrom);
        if (s.pageTo > 0)
            block += kCrLf + QStringLiteral("pagerangetodelimit=") + QString::number(s.pageTo);
    }
    block += kCrLf;
    return block;
}

}  // namespace sw
