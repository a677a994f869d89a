// The search form the site's C++ side makes of each line of standard input
// (UTF-8), as a JSON array on standard output: what the browser test holds
// the page's script to.

#include "core/site/searchform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

int main()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    QJsonArray forms;
    for (const QByteArray &line : in.readAll().split('\n'))
        forms.append(movrek::site::typedSearchForm(QString::fromUtf8(line)));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(QJsonDocument(forms).toJson(QJsonDocument::Compact));
    return 0;
}
