#pragma once
// The small pictures on the program's buttons, drawn by the program itself.

#include <QIcon>

namespace movrek::ui {

enum class Glyph { AllMatches, Fighter, Event, Exit, Help, About, Ok, Cancel, New, Delete, Back, Next, Close, Go, Match, Note };

QIcon glyph(Glyph g);

} // namespace movrek::ui
