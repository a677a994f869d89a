/*
 * Builds the JSON descriptor in memory; writing it to disk is left to the caller. dataPackageJson
 * makes one resource per table, and schema() draws on the same columns() list that csv.cpp uses
 * for its header rows, so names and order match the files. The dialect is stated separately and
 * has to be kept in step with the CSV writer by hand.
 */
#include "core/opendata/datapackage.h"

#include "core/opendata/csv.h"
#include "core/opendata/opendata.h"
#include "core/version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

namespace {

QString resourceDescription(Table t)
{
    switch (t) {
    case Table::Affiliations: return u"The affiliations (所属), one row per line of RKT.TXT"_s;
    case Table::Fighters: return u"The fighters (選手), one row per line of SKT.TXT"_s;
    case Table::Events: return u"The events (大会), one row per line of TKT.TXT"_s;
    case Table::Matches: return u"The matches (試合), one row per line of MKT.TXT"_s;
    case Table::Results:
        return u"The result list: one row per match with its event and fighters joined, as the program's grids show it"_s;
    }
    return {};
}

QJsonObject field(const Column &c)
{
    QJsonObject f{{u"name"_s, QString::fromLatin1(c.name)}, {u"description"_s, QString::fromUtf8(c.description)}};
    switch (c.type) {
    case Type::Integer: f[u"type"_s] = u"integer"_s; break;
    case Type::Boolean:
        f[u"type"_s] = u"boolean"_s;
        // Names just the two characters the CSV writer uses, in place of the standard's longer
        // default lists.
        f[u"trueValues"_s] = QJsonArray{u"1"_s};
        f[u"falseValues"_s] = QJsonArray{u"0"_s};
        break;
    case Type::Text: f[u"type"_s] = u"string"_s; break;
    case Type::Date:
        f[u"type"_s] = u"date"_s;
        f[u"format"_s] = u"default"_s;
        break;
    }
    // Text columns are left out because an empty text is a legitimate value there, yet it would
    // count as missing and break a required constraint.
    if (!c.optional && c.type != Type::Text)
        f[u"constraints"_s] = QJsonObject{{u"required"_s, true}};
    return f;
}

QJsonObject schema(Table t)
{
    QJsonArray fields;
    QJsonArray foreignKeys;
    for (const Column &c : columns(t)) {
        fields.append(field(c));
        // c.ref is used only when hasRef is set. The reference points at the id column of the
        // other table.
        if (c.hasRef)
            foreignKeys.append(
                QJsonObject{{u"fields"_s, QString::fromLatin1(c.name)},
                            {u"reference"_s, QJsonObject{{u"resource"_s, tableName(c.ref)}, {u"fields"_s, u"id"_s}}}});
    }
    // Each table therefore needs a column named id. The empty QString becomes the JSON string "",
    // not null.
    QJsonObject s{{u"fields"_s, fields}, {u"primaryKey"_s, u"id"_s}, {u"missingValues"_s, QJsonArray{QString()}}};
    if (!foreignKeys.isEmpty())
        s[u"foreignKeys"_s] = foreignKeys;
    return s;
}

QJsonObject dialect()
{
    // Must describe what appendField and kRowEnd in csv.cpp produce; change them together.
    return {{u"csvddfVersion"_s, 1.2}, {u"delimiter"_s, u","_s}, {u"lineTerminator"_s, u"\r\n"_s},
            {u"quoteChar"_s, u"\""_s}, {u"doubleQuote"_s, true}, {u"skipInitialSpace"_s, false},
            {u"header"_s, true}};
}

} // namespace

QString dataPackageFileName()
{
    return u"datapackage.json"_s;
}

QByteArray dataPackageJson(const QString &created)
{
    QJsonArray resources;
    for (const Table t : AllTables)
        resources.append(QJsonObject{
            {u"profile"_s, u"tabular-data-resource"_s},
            {u"name"_s, tableName(t)},
            {u"path"_s, csvFileName(t)},
            {u"description"_s, resourceDescription(t)},
            {u"format"_s, u"csv"_s},
            {u"mediatype"_s, u"text/csv"_s},
            {u"encoding"_s, u"utf-8"_s},
            {u"dialect"_s, dialect()},
            {u"schema"_s, schema(t)},
        });
    // QJsonObject keeps its keys sorted, so the order here does not decide the order in the
    // output.
    const QJsonObject package{
        {u"profile"_s, u"tabular-data-package"_s},
        {u"name"_s, u"movrek"_s},
        {u"title"_s, u"Movrek results database"_s},
        {u"description"_s, u"The record files of one Movrek data folder, as CSV"_s},
        {u"version"_s, formatVersion()},
        {u"movrekFormatVersion"_s, formatVersion()},
        {u"created"_s, created},
        {u"movrekProgramVersion"_s, QString::fromLatin1(Version)},
        {u"resources"_s, resources},
    };
    return QJsonDocument(package).toJson(QJsonDocument::Indented);
}

} // namespace movrek::opendata
