#pragma once
// The small pictures on the program's buttons, drawn by the program itself,
// and the program's icon.

#include <QIcon>

namespace movrek::ui {

enum class Glyph {
    AllMatches,
    Fighter,
    Event,
    Exit,
    Help,
    About,
    Ok,
    Cancel,
    New,
    Delete,
    Back,
    Next,
    Close,
    Go,
    Match,
    Note,
    Chart
};

QIcon glyph(Glyph g);

// The program's own icon, in every size a desktop uses (16, 22, 24, 32, 48,
// 64, 128 and 256 pixels), from icons/movrek.svg.
QIcon programIcon();

} // namespace movrek::ui
