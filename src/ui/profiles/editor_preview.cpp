/*
 * Draws the profile from the pending edits as a card, and writes back to them only through the bio
 * field inside it. The name, username, buttons and bio stand in a layout, while the cover, avatar
 * and status bubble lie in a separate widget placed by hand at the card's top. refresh() reads the
 * edits, the account and the servers, sets the texts and rebuilds that top widget; a resize of the
 * card rebuilds the top widget alone. Both go through replaceTop(), since the top widget is
 * replaced and not updated in place.
 */
#include "ui/profiles/editor_preview.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/new_mark.h"
#include "ui/profiles/bio_field.h"
#include "ui/profiles/framed_avatar.h"
#include "ui/profiles/profile_cover.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/settings_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

namespace {

// The card of the preview: raised, rounded and bordered.
class PreviewCard : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), cardRadius, QPen(palette.border, tokens::thinLine),
                         palette.surfaceRaised);
    }
};

// The status line over the card's cover, as a small bubble.
class Bubble : public QWidget
{
public:
    Bubble(QString line, QWidget *parent) : QWidget(parent), m_line(std::move(line)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), bubbleRadius, QPen(palette.border, tokens::thinLine), palette.surface);
        p.setPen(palette.textMuted);
        p.setFont(TarvolinTheme::font(tokens::bodySmall));
        const QRect text = rect().adjusted(cardGap, cardGap / 2, -cardGap, -cardGap / 2);
        // Twice the box width is allowed before eliding, as the text wraps: with a box 100 wide, a
        // line is cut with an ellipsis once it measures over 200, about two full rows.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   p.fontMetrics().elidedText(m_line, Qt::ElideRight, text.width() * 2));
    }

private:
    QString m_line;
};

// The buttons of a profile card as others see them: they only show and take no input.
QHBoxLayout *imitatedActions(QWidget *card)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(cardGap);
    auto *message = new QPushButton(L10n::of().message(), card);
    setLook(message, looks::filled);
    auto *call = new QPushButton(card);
    setLook(call, looks::outlined);
    call->setIcon(TarvolinIcon::icon(QStringLiteral("phone")));
    call->setFixedSize(imitatedCall, imitatedCall);
    // Ignoring the mouse and refusing focus keeps the buttons inert without disabling them, which
    // would paint them in the greyed state.
    for (QPushButton *button : {message, call}) {
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setFocusPolicy(Qt::NoFocus);
    }
    message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(message, 1);
    row->addWidget(call);
    return row;
}

}  // namespace

EditorPreview::EditorPreview(Workspace &workspace, ProfileEdits &edits, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_edits(edits)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(editorInset, editorInset, editorInset, editorInset);
    column->setSpacing(previewGap);
    m_caption = settingsLabel(QString(), tokens::bodySmall.withWeight(tokens::semiBold), &TarvolinPalette::textSecondary,
                              this);
    column->addWidget(m_caption);
    m_card = new PreviewCard(this);
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(cardPaddingX, sectionGap, cardPaddingX, cardPaddingX);
    body->setSpacing(previewGap);
    m_name = new ThemedLabel(QString(), displayName, &TarvolinPalette::text, m_card);
    // The ignored width hint keeps a long name from widening the card; the label takes the width
    // the layout gives it.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    body->addWidget(m_name);
    m_username = settingsLabel(QString(), tokens::labelLarge, &TarvolinPalette::textMuted, m_card);
    body->addWidget(m_username);
    body->addLayout(imitatedActions(m_card));
    body->addWidget(settingsLabel(l10n.aboutMe(), tokens::bodySmall.withWeight(tokens::semiBold),
                                  &TarvolinPalette::textMuted, m_card));
    m_bio = new BioField(l10n.tapToTellAboutYourself(), [this](const QString &text) { m_edits.setBio(text); }, m_card);
    body->addWidget(m_bio);
    // Keeps free the strip that the top widget covers. That widget is in no layout, so without
    // this space it would lie over the name.
    cardColumn->addSpacing(previewTop);
    cardColumn->addLayout(body);
    column->addWidget(m_card);
    column->addStretch();
    // The card's width is not known yet here, so the first top widget may be built for a
    // provisional size; the filter rebuilds it when the layout resizes the card.
    m_card->installEventFilter(this);
    refresh();
}

// A name of only spaces counts as empty: "  " trims to nothing and gives the account's display
// name, for a server profile as well as for the main one.
QString EditorPreview::shownName() const
{
    const QString typed = m_edits.name().trimmed();
    return typed.isEmpty() ? m_ws.account().me().displayName : typed;
}

void EditorPreview::refresh()
{
    const L10n &l10n = L10n::of();
    const std::optional<QString> &guild = m_edits.guild();
    if (guild) {
        // The view can be null for a server id that the store does not hold; the caption is then
        // built with an empty name.
        const GuildView *view = m_ws.servers().guildView(*guild);
        m_caption->setText(l10n.howServerSeesYou(view ? view->guild.name : QString()).toUpper());
    } else {
        m_caption->setText(l10n.howEveryoneSeesYou().toUpper());
    }
    m_name->setText(shownName());
    m_username->setText(m_ws.account().me().username);
    m_bio->setText(m_edits.bio());
    replaceTop();
}

void EditorPreview::replaceTop()
{
    // Deletion is deferred to the event loop, so the old widget may still exist for a moment. The
    // new one is created later and therefore stacks above it.
    if (m_top)
        m_top->deleteLater();
    m_top = makeTop();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_top->show();
}

bool EditorPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The top area is laid out for the card's width.
    if (watched == m_card && event->type() == QEvent::Resize)
        replaceTop();
    // The resize is only observed: passing on the base result lets the card handle the event
    // itself.
    return QWidget::eventFilter(watched, event);
}

// Builds the cover first, then the avatar, then the bubble, because later siblings paint over
// earlier ones. The sizes are taken from the card once, so the result is valid only until the
// card's width changes.
QWidget *EditorPreview::makeTop()
{
    const Me &me = m_ws.account().me();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    auto *top = new QWidget(m_card);
    top->setGeometry(0, 0, m_card->width(), previewTop);
    top->setAttribute(Qt::WA_TransparentForMouseEvents);
    const Look look{.bio = m_edits.bio(), .cover = m_edits.cover(), .frame = m_edits.frame()};
    auto *cover = new ProfileCover(look, shownName(), previewCover, top);
    cover->setGeometry(0, 0, m_card->width(), previewCover);
    // The address shown: a pending change shows its preview (or none), a server falls back to the main picture.
    AvatarLook avatar{.name = shownName(), .size = qreal(previewAvatar), .status = me.status};
    // The outer optional tells whether a change is pending, the inner one holds the new picture or
    // nothing for a removal. A removal on the main profile matches none of the branches and leaves
    // the avatar without a picture; on a server profile it reaches the last branch and shows the
    // main picture.
    const std::optional<std::optional<Fitted>> &change = m_edits.avatarChange();
    const Member *member = m_edits.myMember();
    if (change && *change)
        avatar.preview = **change;
    else if (!change && m_edits.guild() && member && member->ownAvatar && member->avatarUrl)
        avatar.picture = *member->avatarUrl;
    else if (!change || m_edits.guild())
        avatar.picture = me.avatarUrl.value_or(QString());
    auto *framed = new FramedAvatar(avatar, m_edits.frame(), palette.surfaceRaised);
    // The mark depends on the outer optional, so a pending removal is marked just as a new picture
    // is.
    auto *marked = new NewMark(change.has_value(), L10n::of().newMasculine(), framed, top);
    marked->move(previewAvatarAt.toPoint());
    const QString line = me.customStatus ? me.customStatus->line() : QString();
    if (!line.isEmpty()) {
        auto *bubble = new Bubble(line, top);
        // Until the card is wide enough the difference is negative, and the clamp turns it into an
        // empty width.
        bubble->setGeometry(bubbleLeft, bubbleTop, std::max(0, m_card->width() - bubbleLeft - cardPaddingX),
                            previewTop - bubbleTop - tileGap / 2);
    }
    return top;
}

} // namespace tarvolin
