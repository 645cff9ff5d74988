/*
 * Supplies the bordered box, service mark, row, bullet list, account face and buttons that
 * connection cards are put together from, and turns a failed link action into a sentence.
 * ConnectionRow and linkPoints both sit on ConnectionBox, which paints its own outline and leaves
 * the layout to the code that fills it. Themed painting looks the palette up at each paint and
 * keeps no copy. The factory functions hand their widget to the given parent; with a null parent
 * the caller has to place it.
 */
#include "ui/settings/connection_parts.h"

#include "api/api_error.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/explain.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kTile = 40;
constexpr int kTileRadius = 5;
constexpr int kTileIcon = 20;
constexpr int kFace = 56;
constexpr int kFaceIcon = 24;
constexpr int kRowRadius = 7;
constexpr int kRowPadding = 12;
constexpr int kSmallButton = 32;
constexpr tokens::TextStyle kPointText = tokens::bodySmall;

// A 56-pixel circle with the "user" icon, for an account without a name or picture.
class BlankFace : public QWidget
{
public:
    // The paint code centres the icon from kFace and not from the real size, so the widget must
    // stay at exactly this size.
    explicit BlankFace(QWidget *parent) : QWidget(parent) { setFixedSize(kFace, kFace); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.control);
        painter.drawEllipse(rect());
        // Rendered for the screen's pixel ratio, so the icon stays sharp on scaled displays.
        const QPixmap icon = TarvolinIcon::pixmap(QStringLiteral("user"), kFaceIcon, palette.textMuted,
                                                  devicePixelRatioF());
        // (56 - 24) / 2 = 16, so the icon starts 16 pixels from the left and top edges.
        painter.drawPixmap((kFace - kFaceIcon) / 2, (kFace - kFaceIcon) / 2, icon);
    }
};

} // namespace

ConnectionBox::ConnectionBox(int radius, bool raised, QWidget *parent)
    : QFrame(parent), m_radius(radius), m_raised(raised)
{
}

// Does not call QFrame::paintEvent, so a frame shape set on this widget would not be drawn. A box
// that is not raised gets no brush, and whatever lies behind it shows through.
void ConnectionBox::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), m_radius, QPen(palette.outline, 1),
                     m_raised ? QBrush(palette.surfaceRaised) : QBrush(Qt::NoBrush));
}

// Colour and icon are settled once here. Every value other than Steam takes the Twitch branch, so
// a new LinkService value needs its own case in both choices.
ServiceTile::ServiceTile(LinkService service, QWidget *parent)
    : QWidget(parent),
      m_colour(service == LinkService::Steam ? QColor(0x1B, 0x28, 0x38) : QColor(0x91, 0x46, 0xFF)),
      m_icon(service == LinkService::Steam ? QStringLiteral("link") : QStringLiteral("twitch"))
{
    setFixedSize(kTile, kTile);
}

QSize ServiceTile::sizeHint() const
{
    return {kTile, kTile};
}

void ServiceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawRoundedRect(rect(), kTileRadius, kTileRadius);
    const QPixmap icon = TarvolinIcon::pixmap(m_icon, kTileIcon, Qt::white, devicePixelRatioF());
    // (40 - 20) / 2 = 10 pixels of colour on each side of the icon.
    painter.drawPixmap((kTile - kTileIcon) / 2, (kTile - kTileIcon) / 2, icon);
}

// Either side widget may be null; its place is then left out and the texts take the width.
ConnectionRow::ConnectionRow(QWidget *leading, const QString &title, const QString &subtitle,
                             QWidget *trailing, QWidget *parent)
    : ConnectionBox(kRowRadius, true, parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    row->setSpacing(mediumGap);
    if (leading) {
        leading->setParent(this);
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    m_title = new ElidedLabel(title, rowTitle, &TarvolinPalette::text, this);
    m_subtitle = settingsLabel(subtitle, rowSubtitle, &TarvolinPalette::textSecondary, this);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The only item with a stretch: the texts absorb the spare width and keep the trailing widget
    // at the row's end.
    row->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

QString ConnectionRow::title() const
{
    return m_title->text();
}

QString ConnectionRow::subtitle() const
{
    return m_subtitle->text();
}

void ConnectionRow::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ConnectionRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

// Each pair becomes one wrapped line of its own. An empty list still returns the bordered box,
// with only its padding inside.
QWidget *linkPoints(const QList<QPair<QString, QString>> &points, QWidget *parent)
{
    auto *box = new ConnectionBox(kRowRadius, false, parent);
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    lines->setSpacing(smallGap);
    for (const auto &[label, text] : points) {
        // Rich text only for the bold label: both parts are the app's own texts, escaped anyway.
        auto *line = settingsLabel(QString(), kPointText, &TarvolinPalette::textSecondary, box);
        line->setTextFormat(Qt::RichText);
        // Both values go into one arg() call, which replaces the markers in a single pass: a label
        // that itself contains "%2" stays as written. Escaping comes first, so "<" in a text is
        // shown and not read as a tag.
        line->setText(QStringLiteral("•&nbsp;&nbsp;<b>%1</b> %2").arg(label.toHtmlEscaped(), text.toHtmlEscaped()));
        // Plain, unescaped text for screen readers, without the bullet and the tags.
        line->setAccessibleName(label + u' ' + text);
        lines->addWidget(line);
    }
    return box;
}

// A name of spaces only counts as missing, while a picture counts as soon as it is not empty. So
// name "  " without a picture gives the blank face, and name "  " with a picture gives an Avatar
// with an empty name.
QWidget *accountFace(const std::optional<QString> &name, const std::optional<QString> &picture,
                     QWidget *parent)
{
    const bool named = name && !name->trimmed().isEmpty();
    const bool pictured = picture && !picture->isEmpty();
    if (!named && !pictured)
        return new BlankFace(parent);
    AvatarLook look;
    look.name = named ? *name : QString();
    look.picture = pictured ? *picture : QString();
    look.size = kFace;
    return new Avatar(look, parent);
}

QPushButton *smallButton(const QString &label, SmallLook look, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    setLook(button, look == SmallLook::Filled    ? looks::filled
                    : look == SmallLook::Outlined ? looks::outlined
                                                  : "");
    button->setFont(TarvolinTheme::font(tokens::bodySmall.withWeight(tokens::semiBold)));
    button->setMinimumSize(kSmallButton, kSmallButton);
    return button;
}

// Rethrows the stored exception to get its type back, so `failure` must not be null. An ApiError
// with a code not listed here leaves the try block normally, any other exception is swallowed by
// the last handler, and both end at the general explanation.
QString sayLinkFailure(const L10n &l10n, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refusal) {
        const QString &code = refusal.error();
        if (code == u"steam_revision" || code == u"precondition_failed")
            return l10n.settingsChangedElsewhere();
        if (code == u"too_soon")
            return l10n.refreshOnceIn15Minutes();
        if (code == u"steam_import_unavailable")
            return l10n.steamImportUnavailable();
        if (code == u"steam_import_off")
            return l10n.turnOnImportToRefresh();
        if (code == u"steam_off")
            return l10n.connectingSteamUnavailable();
    } catch (...) {
    }
    return explain(l10n, failure);
}

} // namespace tarvolin
