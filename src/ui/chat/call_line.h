// The line that stands in the message list for a call record: who called, whether the call goes
// on or how long it lasted, its time, and "Join call" while a join is offered. Laid out and
// painted like the other parts of a tile, with no widget of its own.
#pragma once

#include "api/models/message.h"
#include "design_system/palette.h"

#include <QRect>
#include <QString>

#include <chrono>

class QPainter;

namespace tarvolin {

class L10n;

namespace call_line {

inline constexpr int height = 32;
inline constexpr int icon = 20;

// "less than a minute", "5 min" or "1 h 0 min"; whole minutes and hours, cut toward zero.
QString callLength(const L10n &l10n, std::chrono::milliseconds duration);
// "Your call · ongoing", "Call from Mira · lasted 5 min".
QString text(const Message &message, bool mine, const L10n &l10n);

struct Geometry {
    QRect icon;
    QRect text;
    QRect time;
    QRect join;   // empty without a join action
};
// The parts of a line laid in `line`, whose leading 40 pixels hold the icon.
Geometry layOut(const QRect &line, const Message &message, bool mine, bool joinable, const L10n &l10n);

// `joinActive`: the pointer is over the line, which tints the button.
void paint(QPainter *painter, const QRect &line, const Message &message, bool mine, bool joinable,
           bool joinActive, const TarvolinPalette &palette, const L10n &l10n);

}  // namespace call_line

} // namespace tarvolin
