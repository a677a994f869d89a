#pragma once
// The first start in a data folder that holds none of the four text files:
// instead of an error box for every missing file, the user is told once where
// the database lives and how to bring an existing one there, and may start
// from the sample database shipped with the program.

#include <QString>

class QWidget;

namespace movrek::ui {

enum class FirstStart {
    NotFirst, // the folder holds a text file already: nothing done
    Sample,   // the sample's text files were copied in
    Empty,    // four empty text files were made: an empty database
    Failed,   // the folder could not be filled; the error has been shown
};

// Says where the database lives and how to bring existing files in, and asks
// whether to start from the sample (when sampleFolder holds it). Yes copies
// the sample's text files into the folder; No, or no sample, makes empty ones.
// Nothing already in the folder is written over.
FirstStart startFirstTime(QWidget *parent, const QString &dataFolder, const QString &sampleFolder);

// The text of that message, with or without the question.
QString firstStartText(const QString &dataFolder, bool offerSample);

} // namespace movrek::ui
