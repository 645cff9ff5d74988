/*
 * Shows a game's mark beside a text that says it is being played, and opens the game on a click
 * when that is possible. The constructor settles once whether the line opens anything, and the
 * cursor, focus, mouse handling and hover fill all follow from that. heightForWidth and
 * resizeEvent derive the text's width in the same way and must stay in step, or the text is given
 * less height than it needs.
 */
#include "ui/games/playing_line.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/actions/game_actions.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace {

constexpr int kGap = 4;
constexpr qreal kMarkRadius = 3;
constexpr qreal kHoverRadius = 5;
constexpr tokens::TextStyle kText{14, 1.35, tokens::regular};

} // namespace

// m_opens reads the member m_gameId, because the parameter has been moved from; m_gameId must
// therefore be declared before it. `actions` is kept as a plain pointer by the click handler and
// has to outlive the line.
PlayingLine::PlayingLine(GameData &catalog, QString name, std::optional<QString> gameId, GameActions *actions,
                         QWidget *parent)
    : QAbstractButton(parent), m_name(std::move(name)), m_gameId(std::move(gameId)),
      m_opens(m_gameId && actions && actions->canOpenGame())
{
    setObjectName(QStringLiteral("playingLine"));
    if (m_gameId) {
        auto *icon = new CatalogGameIcon(catalog, *m_gameId, m_name, kMark, this, kMarkRadius);
        m_mark = icon;
    } else {
        m_mark = new ThemedIcon(QStringLiteral("gamepad"), kMark, &TarvolinPalette::textSecondary, this);
    }
    // The mark and the text let the mouse through, so that hovering and clicking anywhere on them
    // reaches the button.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new ToneLabel(text(), kText, &TarvolinPalette::textSecondary, this);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_opens) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        connect(this, &QAbstractButton::clicked, this,
                [this, actions, id = *m_gameId] { actions->openGame(this, id); });
    } else {
        // A line that opens nothing takes neither focus nor mouse, so clicks go to whatever lies
        // under it.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QString PlayingLine::text() const
{
    return L10n::of().playing() + m_name;
}

int PlayingLine::heightForWidth(int width) const
{
    // At least 1, so that a line narrower than the mark and gap does not ask for a height at zero
    // or negative width.
    const int textWidth = std::max(1, width - kMark - kGap);
    return std::max(kMark, m_text->heightForWidth(textWidth));
}

QSize PlayingLine::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    return {kMark + kGap + text.width(), std::max(kMark, text.height())};
}

QSize PlayingLine::minimumSizeHint() const
{
    return {kMark + kGap + 40, kMark};
}

void PlayingLine::resizeEvent(QResizeEvent *)
{
    const int textWidth = std::max(1, width() - kMark - kGap);
    const int textHeight = m_text->heightForWidth(textWidth);
    const int lineHeight = QFontMetrics(m_text->font()).height();
    m_mark->setGeometry(0, std::max(0, (std::min(lineHeight, height()) - kMark) / 2), kMark, kMark);
    m_text->setGeometry(kMark + kGap, 0, textWidth, std::max(textHeight, lineHeight));
}

void PlayingLine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_text->setText(text());
        setAccessibleName(text());
    }
    QAbstractButton::changeEvent(event);
}

void PlayingLine::paintEvent(QPaintEvent *)
{
    if (!m_opens || !(underMouse() || isDown()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), kHoverRadius, kHoverRadius);
    p.fillPath(fill, TarvolinTheme::paletteOf(this).hover);
}

} // namespace tarvolin
