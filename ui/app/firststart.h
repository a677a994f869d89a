#pragma once
// The first start in a data folder that holds none of the four text files:
// instead of an error box for every missing file, the user is told once where
// the database lives and how to bring an existing one there, and may start
// from the sample database shipped with the program, from an empty one, or
// quit to copy a database in first.

#include <QString>
#include <QStringList>

class QWidget;

namespace movrek::ui {

enum class FirstStart {
    NotFirst, // the folder holds a text file already: nothing done
    Sample,   // the sample's text files were copied in
    Empty,    // four empty text files were made: an empty database
    Failed,   // the folder could not be filled; the error has been shown
    Quit,     // the user chose to quit: nothing was made
};

// Says where the database lives and how to bring existing files in, and asks
// how to go on: from the sample (when sampleFolder holds it), whose text files
// are copied into the folder; from an empty database, whose four empty text
// files are made; or not at all: 終了, Escape and the close box quit and make
// nothing, so the user can copy a database in and start again. Nothing
// already in the folder is written over.
FirstStart startFirstTime(QWidget *parent, const QString &dataFolder, const QString &sampleFolder);

// The text of that message and its buttons, with or without the sample.
QString firstStartText(const QString &dataFolder, bool offerSample);
QStringList firstStartButtons(bool offerSample);

} // namespace movrek::ui
