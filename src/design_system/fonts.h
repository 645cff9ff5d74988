// The app font: loads its files once and makes fonts of the named text styles.
#pragma once

#include "design_system/tokens.h"

#include <QFont>

namespace tarvolin {

// Registers the font files of the assets folder with the toolkit and has it read the system's
// fonts; later calls do nothing. Any thread may call it, and a call while another thread is at it
// waits for that one. No text may be laid out before it has ended: the toolkit would settle on a
// fallback font and keep it in the thread's font cache.
void loadAppFonts();

// The app font in `style`, its size multiplied by `textScale`; the colour emoji font next.
QFont scaledFont(const tokens::TextStyle &style, qreal textScale);

// `families` followed by the colour emoji font, for a font that names its own families.
QStringList withEmojiFont(QStringList families);

// `base` with the colour emoji font first, for text that is one emoji alone: keycaps and the
// marks that the text font also has then still draw as emoji.
QFont emojiFirst(QFont base);

} // namespace tarvolin
