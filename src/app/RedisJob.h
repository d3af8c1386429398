#pragma once
#include "app/RedisConnection.h"
#include "convert/ConversionJob.h"
#include "gspipe/FormatCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sw {

inline const QByteArray kRedisGroup = QByteArrayLiteral("slidewright");

// One job of the queue. Nothing secret: a password travels as the path of a
// file that the workers can read.
struct RedisJob {
    QString id;  // unique per job; results are told apart by it
    QString source;
    QString destination;
    QString formatCode;
    QString options;               // option block without any password
    QString passwordFile;          // the documents' open password
    QString pdfOpenPasswordFile;   // the PDF's open (user) password
    QString pdfChangePasswordFile; // the PDF's change (owner) password
};

RedisFields JobFields(const RedisJob& job);

// Empty when the entry is a job this program can run, else why not.
QString ReadJobFields(const RedisFields& fields, const FormatCatalogue& catalogue, RedisJob& job);

// The conversion with the passwords read from their files into the option
// block. Empty on success, else the error.
QString MakeConversionJob(const RedisJob& job, ConversionJob& conversion);

// The answer to one job.
struct RedisResult {
    QString id;
    QString source;
    QString destination;
    bool ok = false;
    QString message;
    int pages = -1;  // -1: unknown
    double seconds = 0;
    QString worker;
    QString entry;  // the job's stream entry id
};

RedisFields ResultFields(const RedisResult& result);
RedisResult ReadResultFields(const RedisFields& fields);

}  // namespace sw
