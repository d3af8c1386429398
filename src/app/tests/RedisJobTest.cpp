// The queue's address and its job entries: what is accepted, what is refused
// and why, and where the passwords of a job end up.
#include "app/RedisJob.h"
#include "app/RedisUrl.h"
#include "base/OptionBlock.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/GhostscriptArgs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sw::RedisFields;

TEST(RedisUrl, ParsesOrRefuses)
{
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port;
        const char* stream;
    };
    const Case cases[] = {
        {"redis://localhost/jobs", "localhost", 6379, "jobs"},
        {"redis://10.0.0.5:7000/site:slides", "10.0.0.5", 7000, "site:slides"},
        {"REDIS://h:1/s", "h", 1, "s"},
        {"redis://[::1]:6380/q", "::1", 6380, "q"},
        {"redis://[::1]/q", "::1", 6379, "q"},
        {"redis://host:0/q", nullptr, 0, nullptr},
        {"redis://host:65536/q", nullptr, 0, nullptr},
        {"redis://host:12a/q", nullptr, 0, nullptr},
        {"redis://host:/q", nullptr, 0, nullptr},
        {"redis://host/", nullptr, 0, nullptr},
        {"redis://host", nullptr, 0, nullptr},
        {"redis:///q", nullptr, 0, nullptr},
        {"redis://host/with blank", nullptr, 0, nullptr},
        {"rediss://host/q", nullptr, 0, nullptr},
        {"host:6379/q", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        sw::RedisUrl url;
        const QString error = sw::ParseRedisUrl(QString::fromUtf8(c.text), url);
        if (!c.host) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << c.text << ": " << error.toStdString();
        EXPECT_EQ(url.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.stream, QString::fromUtf8(c.stream)) << c.text;
    }
}

// A secret in the address would be in every process list: refused, with a
// message that says where the password goes instead, and never echoed.
TEST(RedisUrl, RefusesCredentialsWithoutEchoingThem)
{
    for (const char* text : {"redis://user:s3cret@host/q", "redis://:s3cret@host:6379/q"}) {
        sw::RedisUrl url;
        const QString error = sw::ParseRedisUrl(QString::fromUtf8(text), url);
        EXPECT_TRUE(error.contains(QLatin1String("Redis Password File"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("s3cret"))) << error.toStdString();
    }
}

RedisFields GoodJob()
{
    return {{"v", "1"},           {"id", "a1"},       {"source", "/in/a.ps"},
            {"dest", "/out/a.pdf"}, {"format", "-1"}, {"options", "\r\ntextdelimit=-1\r\n"}};
}

RedisFields With(RedisFields fields, const QByteArray& name, const QByteArray& value)
{
    for (auto& field : fields)
        if (field.first == name) {
            field.second = value;
            return fields;
        }
    fields.append({name, value});
    return fields;
}

RedisFields Without(RedisFields fields, const QByteArray& name)
{
    fields.removeIf([&](const auto& field) { return field.first == name; });
    return fields;
}

TEST(RedisJob, ValidatesEntries)
{
    const sw::FormatCatalogue catalogue = sw::DefaultFormatCatalogue();
    struct Case {
        const char* what;
        RedisFields fields;
        const char* messagePart;  // nullptr: accepted
    };
    const Case cases[] = {
        {"good", GoodJob(), nullptr},
        {"office format", With(GoodJob(), "format", "24"), nullptr},
        {"no version", Without(GoodJob(), "v"), "version"},
        {"later version", With(GoodJob(), "v", "2"), "version"},
        {"no id", Without(GoodJob(), "id"), "\"id\""},
        {"no source", Without(GoodJob(), "source"), "\"source\""},
        {"empty destination", With(GoodJob(), "dest", ""), "\"dest\""},
        {"no options", Without(GoodJob(), "options"), "\"options\""},
        {"unknown format", With(GoodJob(), "format", "-99"), "-99"},
        {"relative source", With(GoodJob(), "source", "in/a.ps"), "absolute"},
        {"relative password file", With(GoodJob(), "password-file", "pw.txt"), "pw.txt"},
        {"password in the options", With(GoodJob(), "options", "\r\nopenpassword=x\r\ntextdelimit=-1\r\n"),
         "password"},
    };
    for (const Case& c : cases) {
        sw::RedisJob job;
        const QString error = sw::ReadJobFields(c.fields, catalogue, job);
        if (!c.messagePart)
            EXPECT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.messagePart))) << c.what << ": " << error.toStdString();
    }
}

TEST(RedisJob, FieldsRoundTrip)
{
    const sw::FormatCatalogue catalogue = sw::DefaultFormatCatalogue();
    sw::RedisJob job{"id-7", "/in/ä b.pptx", "/out/ä b.pdf", "-1", "\r\ntextdelimit=-1\r\n",
                     "/keys/open", "/keys/pdf-open", "/keys/pdf-change"};
    sw::RedisJob back;
    ASSERT_TRUE(sw::ReadJobFields(sw::JobFields(job), catalogue, back).isEmpty());
    EXPECT_EQ(back.source, job.source);
    EXPECT_EQ(back.destination, job.destination);
    EXPECT_EQ(back.passwordFile, job.passwordFile);
    EXPECT_EQ(back.pdfOpenPasswordFile, job.pdfOpenPasswordFile);
    EXPECT_EQ(back.pdfChangePasswordFile, job.pdfChangePasswordFile);

    sw::RedisResult result{"id-7", job.source, job.destination, false, "Error, no", 3, 1.25, "h:1", "5-0"};
    const sw::RedisResult r = sw::ReadResultFields(sw::ResultFields(result));
    EXPECT_EQ(r.id, result.id);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, result.message);
    EXPECT_EQ(r.pages, 3);
    EXPECT_DOUBLE_EQ(r.seconds, 1.25);
    EXPECT_EQ(r.entry, result.entry);
}

// The worker reads the password files: the open password becomes the
// option block's first "openpassword=", the PDF passwords words of the
// Ghostscript line that stay whole even with blanks in them.
TEST(RedisJob, PasswordsComeFromFilesIntoTheOptionBlock)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    sw::RedisJob job;
    job.source = QStringLiteral("/in/a.pptx");
    job.destination = QStringLiteral("/out/a.pdf");
    job.formatCode = QStringLiteral("-1");
    job.options = QStringLiteral("\r\ntextdelimit=-1\r\nghostscript= -sDEVICE=pdfwrite -dEncryptionR=3\r\n");
    job.passwordFile = write("open", "hello\r\nsecond line\n");
    job.pdfOpenPasswordFile = write("user", "two words\n");
    job.pdfChangePasswordFile = write("owner", "own");

    sw::ConversionJob conversion;
    ASSERT_TRUE(sw::MakeConversionJob(job, conversion).isEmpty());
    EXPECT_EQ(sw::FindOptionValue(sw::kCrLf + "openpassword=", conversion.options), "hello");
    const QStringList words =
        sw::SplitOptionWords(sw::FindOptionValue(sw::kCrLf + "ghostscript=", conversion.options));
    EXPECT_TRUE(words.contains("-sUserPassword=two words")) << words.join('|').toStdString();
    EXPECT_TRUE(words.contains("-sOwnerPassword=own")) << words.join('|').toStdString();
    EXPECT_TRUE(words.contains("-dEncryptionR=3"));

    job.pdfChangePasswordFile = dir.filePath("missing");
    EXPECT_TRUE(sw::MakeConversionJob(job, conversion).contains("missing"));
    job.pdfChangePasswordFile.clear();
    job.passwordFile = write("empty", "\n");
    EXPECT_FALSE(sw::MakeConversionJob(job, conversion).isEmpty());
}

}  // namespace
