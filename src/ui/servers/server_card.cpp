/*
 * Draws a server's invite card: a cover band above a body, with the icon ring laid over both. The
 * constructor picks one of two bodies, a skeleton while loading or the heading, name, description
 * and counts. The band and body sit in a layout, but the icon and the optional close button do
 * not, so resizeEvent() places them and raises them over the rest. The look is fixed at
 * construction; pictures are fetched while painting, and the band and the faces repaint when the
 * shared picture cache reports one of their addresses.
 */
#include "ui/servers/server_card.h"

#include "design_system/icon.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/palette_dot.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/server_cover.h"
#include "ui/common/themed_icon.h"
#include "ui/common/wrap_layout.h"
#include "ui/servers/server_card_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace tarvolin {

using namespace server_card_metrics;

namespace {

// The band at the top: the cover filling it, else a skeleton while loading, else a gradient.
class CoverBand : public QWidget
{
public:
    CoverBand(QString cover, QPixmap preview, bool loading, qreal corner, QWidget *parent)
        : QWidget(parent), m_cover(std::move(cover)), m_preview(std::move(preview)),
          m_loading(loading), m_corner(corner)
    {
        setFixedHeight(coverHeight);
        // The cover is looked up at paint time, so once its address settles a repaint is needed to
        // show it. Other addresses are ignored.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            if (address == m_cover)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_corner > 0) {
            // Only the top corners are the card's; the bottom edge meets the body.
            QPainterPath shape;
            // The shape reaches one corner radius below the widget, so its lower roundings fall
            // outside. With a radius of 12 and a band 100 high, it ends at 112 and its bottom arcs
            // begin at 100, leaving the visible bottom edge square.
            shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, m_corner), m_corner, m_corner);
            p.setClipPath(shape);
        }
        // A preview wins over the address. The size is asked for in device pixels, to stay sharp
        // on high-density screens.
        const QPixmap picture =
            m_preview.isNull() ? coverPicture(m_cover, size() * devicePixelRatioF()) : m_preview;
        if (!picture.isNull()) {
            // Scales until both sides are covered, so one side may overflow. At a pixel ratio of
            // 2, a 400 by 100 band needs 800 by 200, and an 800 by 400 picture stays 800 by 400.
            const QPixmap filled =
                picture.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                               Qt::SmoothTransformation);
            const QSizeF shown = QSizeF(filled.size()) / devicePixelRatioF();
            // Cuts the middle out of the overflow. In that example the shown size is 400 by 200,
            // so the offset is 50 down, or 100 in device pixels, and the source is 800 by 200. The
            // source rectangle must be in the pixmap's own pixels, hence the multiplication by the
            // ratio.
            const QRectF source(
                QPointF((shown.width() - width()) / 2, (shown.height() - height()) / 2)
                    * devicePixelRatioF(),
                QSizeF(size()) * devicePixelRatioF());
            p.drawPixmap(QRectF(rect()), filled, source);
        } else if (m_loading) {
            // Checked after the picture, so a preview shows even while loading.
            p.fillRect(rect(), palette.border);
        } else {
            // Also stands in for a cover whose picture is not available at this paint.
            QLinearGradient shade(rect().topLeft(), rect().bottomRight());
            shade.setColorAt(0, palette.accentSoft);
            shade.setColorAt(1, palette.violetDeep);
            p.fillRect(rect(), shade);
        }
    }

private:
    QString m_cover;
    QPixmap m_preview;
    bool m_loading;
    qreal m_corner;
};

// The icon in its ring of the card's colour, or its skeleton square.
class IconRing : public QWidget
{
public:
    IconRing(const ServerCardLook &look, QWidget *parent) : QWidget(parent)
    {
        // The ring is added on both sides: an icon of 64 with a ring of 4 makes a widget of 72.
        setFixedSize(icon + 2 * iconRing, icon + 2 * iconRing);
        QWidget *inside = nullptr;
        if (look.loading)
            inside = new Bone(icon, icon, iconBoneRadius, false, this);
        else
            inside = new Avatar({.name = look.name,
                                 .picture = look.iconUrl,
                                 .preview = look.iconPreview,
                                 .size = qreal(icon),
                                 .roundedSquare = true},
                                this);
        inside->setGeometry(iconRing, iconRing, icon, icon);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Filled with the card's own surface colour. The child covers the middle, so only the
        // ring's width stays visible, and over the cover it looks like a gap around the icon.
        p.setBrush(TarvolinTheme::paletteOf(this).surface);
        p.drawRoundedRect(QRectF(rect()), iconRingRadius, iconRingRadius);
    }
};

// Up to five overlapping avatars of members online, each in a ring of the strip's colour.
class Faces : public QWidget
{
public:
    Faces(QStringList faces, QWidget *parent) : QWidget(parent), m_faces(std::move(faces))
    {
        // Cut before the size is worked out, so width, painting and the cache check all use the
        // same faces. A shorter list is kept whole.
        m_faces = m_faces.mid(0, facesShown);
        const int side = face + 2 * faceRing;
        // The first face takes a full side and each further one adds a step: three faces with a
        // step of 20 and a side of 28 make 68. This needs at least one face, which makeHere()
        // checks before creating the widget.
        setFixedSize(int(m_faces.size() - 1) * faceStep + side, side);
        setObjectName(QStringLiteral("faces"));
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            if (m_faces.contains(address))
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Painted from left to right, so each disc covers part of the face before it, and its ring
        // separates the two.
        for (int i = 0; i < m_faces.size(); ++i) {
            const QPointF at(i * faceStep, 0);
            p.setPen(Qt::NoPen);
            p.setBrush(palette.surface);
            p.drawEllipse(QRectF(at, QSizeF(face + 2 * faceRing, face + 2 * faceRing)));
            Avatar::paint(&p, at + QPointF(faceRing, faceRing),
                          {.picture = m_faces[i], .size = qreal(face)}, palette,
                          PictureCache::of());
        }
    }

private:
    QStringList m_faces;
};

// The strip's box: a 1-pixel rounded border in the detailed form, nothing in the plain one.
class Strip : public QWidget
{
public:
    using QWidget::QWidget;
    // Does not ask for a repaint; makeHere() sets it while building the strip.
    void setDetailed(bool detailed) { m_detailed = detailed; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_detailed)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), stripRadius, QPen(TarvolinTheme::paletteOf(this).border, 1));
    }

private:
    bool m_detailed = false;
};

ThemedLabel *countLabel(const QString &text, QColor TarvolinPalette::*colour, QWidget *parent,
                        int weight = tokens::regular)
{
    auto *label = new ThemedLabel(text, counts.withWeight(weight), colour, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The texts take an int; a count beyond it is shown as the largest.
int counted(qint64 count)
{
    // Clamped while still 64 bits wide, since narrowing first could wrap. A count of 3,000,000,000
    // becomes 2,147,483,647 and a negative one becomes 0.
    return int(std::clamp<qint64>(count, 0, INT_MAX));
}

// An icon or dot beside its text, kept together on one run of a wrap.
QWidget *pair(QWidget *mark, const QString &text, int gap, QWidget *parent)
{
    auto *both = new QWidget(parent);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    // Callers create the mark without a parent; from here on it belongs to the pair and is deleted
    // with it.
    mark->setParent(both);
    row->addWidget(mark);
    row->addWidget(countLabel(text, &TarvolinPalette::textSecondary, both));
    return both;
}

// The counts strip: detailed with faces or people in voice, else two dotted counts.
QWidget *makeHere(const ServerCardLook &look, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    // The member count must be set, since it is dereferenced unchecked; addBody() calls this only
    // when it is.
    const int members = counted(*look.members);
    auto *strip = new Strip(parent);
    strip->setObjectName(QStringLiteral("serverCounts"));
    if (look.faces.isEmpty() && look.inVoice == 0) {
        auto *wrap = new WrapLayout(plainGap, strip);
        wrap->setContentsMargins(0, 0, 0, 0);
        // An unknown online count is left out, while a known count of 0 is still shown.
        if (look.online)
            wrap->addWidget(pair(new PaletteDot(&TarvolinPalette::success, dot),
                                 l10n.serverOnline(counted(*look.online)), dotGap, strip));
        wrap->addWidget(pair(new PaletteDot(&TarvolinPalette::textMuted, dot), l10n.roleCount(members),
                             dotGap, strip));
        return strip;
    }
    strip->setDetailed(true);
    strip->setProperty("detailed", true);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(stripAcross, stripDown, stripAcross, stripDown);
    row->setSpacing(stripGap);
    if (!look.faces.isEmpty())
        row->addWidget(new Faces(look.faces, strip));
    auto *words = new QWidget(strip);
    auto *wrap = new WrapLayout(stripWordsGap, words);
    wrap->setContentsMargins(0, 0, 0, 0);
    if (look.online)
        wrap->addWidget(countLabel(l10n.serverOnline(counted(*look.online)), &TarvolinPalette::text,
                                   words, tokens::semiBold));
    wrap->addWidget(countLabel(QStringLiteral("· ") + l10n.roleCount(members),
                               &TarvolinPalette::textSecondary, words));
    if (look.inVoice > 0) {
        // The separator is a label of its own, because the next item begins with an icon instead
        // of text.
        wrap->addWidget(countLabel(QStringLiteral("·"), &TarvolinPalette::textSecondary, words));
        wrap->addWidget(
            pair(new ThemedIcon(QStringLiteral("volume"), voiceIcon, &TarvolinPalette::successText),
                 l10n.countInVoice(counted(look.inVoice)), voiceGap, words));
    }
    // The stretch gives the words all the width the faces leave, so they wrap only when that runs
    // out.
    row->addWidget(words, 1);
    return strip;
}

} // namespace

ServerCard::ServerCard(ServerCardLook look, ServerCardParts parts, QWidget *parent)
    : QWidget(parent), m_look(std::move(look))
{
    setObjectName(QStringLiteral("serverCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An unframed card passes a corner of 0, which makes the band skip its clipping and fill
    // square corners.
    column->addWidget(new CoverBand(m_look.cover, m_look.coverPreview, m_look.loading,
                                    m_look.framed ? radius : 0, this));
    auto *body = new QWidget(this);
    column->addWidget(body);
    if (m_look.loading)
        addLoadingBody(body, parts.action);
    else
        addBody(body, parts);
    // Created after the band and body and kept out of the layout, so that it can straddle the edge
    // between them.
    m_icon = new IconRing(m_look, this);
    // Without a handler there is no button and m_close stays null. The click only runs the owner's
    // function; the card does not close itself.
    if (parts.onClose) {
        const QString close = L10n::of().close();
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cardClose"));
        button->setFixedSize(closeSize, closeSize);
        button->setIcon(TarvolinIcon::icon(QStringLiteral("close"), Qt::white));
        button->setIconSize(QSize(closeIcon, closeIcon));
        button->setToolTip(plainToolTip(close));
        button->setAccessibleName(close);
        button->setStyleSheet(
            QStringLiteral(
                "QToolButton { background: rgba(0, 0, 0, %1); border: none; border-radius: %2px; }")
                .arg(closeShade)
                .arg(closeRadius));
        connect(button, &QToolButton::clicked, this, std::move(parts.onClose));
        m_close = button;
    }
    // The skeleton has no text of its own, so this name tells screen readers what is going on.
    if (m_look.loading)
        setAccessibleName(L10n::of().lookingForTheServer());
}

void ServerCard::addLoadingBody(QWidget *body, QWidget *action)
{
    auto *rows = new QVBoxLayout(body);
    // The same margins and spacing as in addBody(), so the content keeps its place when a loaded
    // card replaces this one. The three centred bones stand in for the heading, name and
    // description.
    rows->setContentsMargins(bodySide, bodyTop, bodySide, bodySide);
    rows->setSpacing(bodyGap);
    rows->addWidget(new Bone(150, 12, boneRadius, false, body), 0, Qt::AlignHCenter);
    rows->addWidget(new Bone(200, 24, boneRadius, false, body), 0, Qt::AlignHCenter);
    rows->addWidget(new Bone(260, 14, boneRadius, false, body), 0, Qt::AlignHCenter);
    rows->addSpacing(countsGap);
    rows->addWidget(new Bone(std::nullopt, wideBoneHeight, wideBoneRadius, false, body));
    rows->addSpacing(countsGap);
    // The action is placed in the loading form too, and the owner may leave it out.
    if (action)
        rows->addWidget(action);
    rows->addStretch(1);
}

void ServerCard::addBody(QWidget *body, const ServerCardParts &parts)
{
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(bodySide, bodyTop, bodySide, bodySide);
    rows->setSpacing(bodyGap);
    auto *heading = settingsLabel(L10n::of().youAreInvitedToJoin().toUpper(),
                                  server_card_metrics::heading, &TarvolinPalette::textMuted, body);
    // font() returns a read-only reference, so the letter spacing is set on a copy that is then
    // handed back to the label.
    QFont spaced = heading->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, headingSpacing);
    heading->setFont(spaced);
    heading->setAlignment(Qt::AlignHCenter);
    rows->addWidget(heading);
    auto *title = settingsLabel(m_look.name, name, &TarvolinPalette::text, body);
    title->setObjectName(QStringLiteral("cardName"));
    // The name is set by the server's people, so it is shown as typed; otherwise the label could
    // read markup in it as formatting.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignHCenter);
    rows->addWidget(title);
    // A description of nothing but spaces counts as empty and adds no row.
    const QString about = m_look.about.trimmed();
    if (!about.isEmpty()) {
        auto *text =
            settingsLabel(about, server_card_metrics::about, &TarvolinPalette::textSecondary, body);
        text->setObjectName(QStringLiteral("cardAbout"));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignHCenter);
        // Limits the height to a number of lines: 3 lines with a spacing of 20 allow 60 pixels,
        // and longer text is cut off.
        text->setMaximumHeight(aboutLines * text->fontMetrics().lineSpacing());
        rows->addWidget(text);
    }
    // Also guards makeHere(), which reads the count unchecked. Without a count, the gap above the
    // strip goes as well.
    if (m_look.members) {
        rows->addSpacing(countsGap);
        rows->addWidget(makeHere(m_look, body));
    }
    if (parts.note)
        rows->addWidget(parts.note);
    rows->addSpacing(countsGap);
    if (parts.action)
        rows->addWidget(parts.action);
    if (parts.secondary)
        rows->addWidget(parts.secondary, 0, Qt::AlignHCenter);
    rows->addStretch(1);   // a taller card keeps its items together under the band
}

void ServerCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centred across: a card 400 wide with a ring widget of 72 puts it at 164. Subtracting the
    // ring from the top makes the icon itself, not its ring, start at iconTop.
    m_icon->move((width() - m_icon->width()) / 2, iconTop - iconRing);
    m_icon->raise();
    // The icon exists on every card, but the close button only when the owner gave a handler.
    if (m_close) {
        m_close->move(width() - closeInset - closeSize, closeInset);
        m_close->raise();
    }
}

void ServerCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unframed card gets neither border nor rounded corners, just the surface colour.
    p.setPen(m_look.framed ? QPen(palette.border, 1) : Qt::NoPen);
    p.setBrush(palette.surface);
    // Moved in by half a pixel because a pen is centred on its path: a 1-pixel line along 0.5
    // covers the first pixel exactly, while along 0 half of it would fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, m_look.framed ? radius : 0, m_look.framed ? radius : 0);
}

} // namespace tarvolin
