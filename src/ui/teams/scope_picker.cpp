/*
 * Offers the choice between a search on one server and one across the whole service, as two cards
 * side by side or stacked. A card's chosen look is fixed when it is built: a tap or key press only
 * calls onChanged with that card's scope, and the look of both cards stays as it was. The owner
 * therefore has to make a new picker with the new scope to show the change. A tap on the card
 * already chosen is reported as well.
 */
#include "ui/teams/scope_picker.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/avatar.h"
#include "design_system/icon.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tarvolin {

namespace {

// The side of both marks, so that the titles of the two cards start at the same distance from the
// edge.
constexpr int kMark = 40;

// One framed choice: its mark, title and description, and the check circle.
class ScopeCard : public QWidget
{
public:
    // The mark comes without a parent and becomes the card's child here. `onTap` must be set, as
    // it is called without a test.
    ScopeCard(QWidget *mark, const QString &title, const QString &text, bool chosen, std::function<void()> onTap,
              QWidget *parent)
        : QWidget(parent), m_chosen(chosen), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("scope-card"));
        // Strong focus lets the card be reached with Tab as well as by a click; keyPressEvent()
        // and the focus border depend on it.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setAccessibleDescription(text);
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        mark->setParent(this);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new QLabel(title, this);
        name->setTextFormat(Qt::PlainText);
        name->setFont(TarvolinTheme::font(tokens::bodyMedium.withWeight(tokens::bold)));
        QPalette colours = name->palette();
        colours.setColor(QPalette::WindowText, chosen ? palette.onAccentSoft : palette.text);
        name->setPalette(colours);
        texts->addWidget(name);
        auto *about = new QLabel(text, this);
        about->setTextFormat(Qt::PlainText);
        about->setWordWrap(true);
        about->setFont(TarvolinTheme::font(tokens::bodySmall));
        colours.setColor(QPalette::WindowText, palette.textSecondary);
        about->setPalette(colours);
        texts->addWidget(about);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        // Keeps the text clear of the check circle, which is painted and so unknown to the layout.
        // In a card 300 wide the circle spans 268 to 288, and the margin of 12 plus this 20 ends
        // the text at 268 at the latest.
        row->addSpacing(20);
    }

    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = m_chosen ? 2 : 1;
        // Focus takes over the border's colour, but its width still tells a chosen card, 2 against
        // 1.
        painter.setPen(QPen(hasFocus() ? palette.focus : m_chosen ? palette.accent : palette.border, side));
        painter.setBrush(m_chosen ? palette.accentSoft : QColor(Qt::transparent));
        // A pen is centred on its path, so the frame is drawn in by half its width, 1 or 0.5, or
        // the outer half would be cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(side / 2, side / 2, -side / 2, -side / 2), 10, 10);
        const QRectF check(width() - 12 - 20, 12, 20, 20);
        if (m_chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.accent);
            painter.drawEllipse(check);
            // Taking 3 off each side of the 20 wide circle leaves 14, the size the icon is made
            // in, so it is not scaled.
            painter.drawPixmap(check.adjusted(3, 3, -3, -3).toRect(),
                               TarvolinIcon::pixmap(QStringLiteral("check"), 14, palette.onAccent, devicePixelRatioF()));
        } else {
            painter.setPen(QPen(palette.border, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(check.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even if the pointer has left it. The
        // bounds test lets the user cancel by dragging off the card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and the keypad's Enter are separate keys in Qt, so both are named. Other keys go
        // to the base class, which lets them pass on to the parent.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    bool m_chosen;
    std::function<void()> m_onTap;
};

// The mark of the whole service: a globe on a rounded square.
class GlobeMark : public QWidget
{
public:
    GlobeMark(bool chosen, QWidget *parent = nullptr) : QWidget(parent), m_chosen(chosen) { setFixedSize(kMark, kMark); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_chosen ? palette.accent : palette.surfaceRaised);
        painter.drawRoundedRect(QRectF(rect()), 0.3 * kMark, 0.3 * kMark);
        // With a mark of 40 the icon is 22 wide and starts at (40 - 22) / 2 = 9 from each side;
        // the corner radius above is 12.
        const int icon = int(0.55 * kMark);
        painter.drawPixmap(QRect((kMark - icon) / 2, (kMark - icon) / 2, icon, icon),
                           TarvolinIcon::pixmap(QStringLiteral("globe"), icon,
                                                m_chosen ? palette.onAccent : palette.textSecondary,
                                                devicePixelRatioF()));
    }

private:
    bool m_chosen;
};

} // namespace

ScopePicker::ScopePicker(const Guild &guild, SearchScope scope, std::function<void(SearchScope)> onChanged,
                         bool stacked, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scope-picker"));
    const L10n &l10n = L10n::of();
    // The two layout types have no common pointer type for the conditional operator, hence the
    // casts to their base.
    QBoxLayout *cards = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(stacked ? 8 : 12);
    auto *server = new Avatar({.name = guild.name, .picture = guild.iconUrl.value_or(QString()), .size = kMark,
                               .roundedSquare = true});
    // Both cards have a stretch of 1, so they share the room evenly. Each handler keeps its own
    // copy of onChanged and does not rely on the constructor's argument.
    cards->addWidget(new ScopeCard(server, l10n.onThisServer(), l10n.membersOfSeeTheGame(guild.name),
                                   scope == SearchScope::Server, [onChanged] { onChanged(SearchScope::Server); }, this),
                     1);
    cards->addWidget(new ScopeCard(new GlobeMark(scope == SearchScope::Everywhere), l10n.allOfTarvolin(),
                                   l10n.everyoneSeesTheGame(), scope == SearchScope::Everywhere,
                                   [onChanged] { onChanged(SearchScope::Everywhere); }, this),
                     1);
}

} // namespace tarvolin
