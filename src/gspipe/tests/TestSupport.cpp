#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sw::test {

namespace {

// The runner waits in an event loop, which needs an application object.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gspipe_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QCoreApplication* m_app = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QString CorpusFile(const QString& name)
{
    return QStringLiteral(SLIDEWRIGHT_CORPUS_DIR) + u'/' + name;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

Pixmap ReadPpm(const QString& path)
{
    Pixmap image;
    const QByteArray data = FileBytes(path);
    if (!data.startsWith("P6"))
        return image;
    // Header: magic, width, height, maxval, separated by white space.
    qsizetype pos = 2;
    int fields[3] = {0, 0, 0};
    for (int& field : fields) {
        // White space and "#" comment lines (Ghostscript writes one).
        while (pos < data.size() && (std::isspace(uchar(data.at(pos))) || data.at(pos) == '#')) {
            if (data.at(pos) == '#')
                while (pos < data.size() && data.at(pos) != '\n')
                    ++pos;
            ++pos;
        }
        while (pos < data.size() && std::isdigit(uchar(data.at(pos))))
            field = field * 10 + (data.at(pos++) - '0');
    }
    ++pos;  // the single white space before the pixels
    image.width = fields[0];
    image.height = fields[1];
    image.rgb = data.mid(pos, qsizetype(image.width) * image.height * 3);
    return image;
}

}  // namespace sw::test
