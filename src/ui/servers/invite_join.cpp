/*
 * Shows an invite as a ServerCard that is thrown away and built again on each setState call, so no
 * label or button is updated in place. The constructor applies an empty state at once, which gives
 * the loading card with its main button disabled; a later state with a preview fills in the
 * server's details. Clicks only run the callbacks given at construction, and nothing on the card
 * changes until setState is called again with the outcome.
 */
#include "ui/servers/invite_join.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/width_bands.h"
#include "ui/common/server_cover.h"
#include "ui/common/themed_icon.h"
#include "ui/servers/server_card.h"
#include "ui/servers/server_card_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_card_metrics;

namespace {

// "You are already on this server" on the positive tint.
class JoinedNote : public QWidget
{
public:
    explicit JoinedNote(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("joinedNote"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(stripAcross, stripDown, stripAcross, stripDown);
        row->setSpacing(stripGap);
        row->addWidget(
            new ThemedIcon(QStringLiteral("check"), noteIcon, &TarvolinPalette::successText, this));
        auto *text =
            settingsLabel(L10n::of().alreadyOnThisServer(), counts, &TarvolinPalette::text, this);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The tint is looked up on each paint rather than stored, so a repaint uses the palette in
        // force at that moment.
        p.setBrush(TarvolinTheme::paletteOf(this).successSoft);
        p.drawRoundedRect(QRectF(rect()), stripRadius, stripRadius);
    }
};

} // namespace

InviteJoin::InviteJoin(std::function<void()> onGo, std::function<void()> onAnother,
                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onGo(std::move(onGo)), m_onAnother(std::move(onAnother)),
      m_onClose(std::move(onClose))
{
    // A narrow window's dialog is the window's width, and so is the card.
    if (!parent || !width_bands::isNarrow(parent->window()->width()))
        setMaximumWidth(dialogWidth);
    // The column has to exist before setState runs, because setState adds the card to it.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    setState({});
}

void InviteJoin::setState(const InviteJoinState &state)
{
    const L10n &l10n = L10n::of();
    // The old card may be inside its own button's signal: it leaves at once and goes later.
    if (m_card) {
        m_card->hide();
        // Losing its parent also takes the old card out of the column, so it takes no room beside
        // the new one while its deletion is pending. With no parent left to delete it, the
        // deleteLater call is what frees it.
        m_card->setParent(nullptr);
        m_card->deleteLater();
    }
    auto *main = new QPushButton(state.joined ? l10n.openServer() : l10n.join());
    main->setObjectName(QStringLiteral("inviteGo"));
    setLook(main, looks::filled);
    main->setMinimumHeight(mainButtonHeight);
    // Without a preview there is nothing to join yet, and a busy state keeps a second click from
    // repeating the request.
    main->setEnabled(!state.busy && state.preview.has_value());
    // "Join" and "Open server" share this callback, so its receiver has to know from its own state
    // which of the two was meant.
    connect(main, &QPushButton::clicked, this, [this] { m_onGo(); });
    ServerCardParts parts{.action = main, .onClose = m_onClose};
    QPushButton *another = nullptr;
    ServerCardLook look{.loading = true};
    // With no preview the look keeps `loading`, and the card gets neither an error nor the
    // other-code button. With one, the whole look is replaced, which also drops the loading flag
    // set above.
    if (const std::optional<InvitePreview> &preview = state.preview) {
        look = {.name = preview->guildName,
                .about = preview->guildAbout,
                .iconUrl = preview->guildIconUrl.value_or(QString()),
                .cover = serverCover(preview->guildCoverUrl, preview->guildCoverScene),
                .members = preview->memberCount,
                .online = preview->onlineCount,
                .inVoice = preview->voiceCount,
                .faces = preview->onlineAvatarUrls};
        if (state.joined) {
            // The note place holds one widget, and being on the server already wins: an error in
            // the same state is not shown.
            parts.note = new JoinedNote(nullptr);
        } else {
            if (!state.error.isEmpty()) {
                auto *error = settingsLabel(state.error, counts, &TarvolinPalette::danger, nullptr);
                error->setObjectName(QStringLiteral("inviteError"));
                // An error text with markup characters in it is shown literally instead of being
                // rendered as rich text.
                error->setTextFormat(Qt::PlainText);
                error->setAlignment(Qt::AlignHCenter);
                parts.note = error;
            }
            another = new QPushButton(l10n.enterAnotherCode());
            another->setObjectName(QStringLiteral("inviteAnother"));
            another->setEnabled(!state.busy);
            connect(another, &QPushButton::clicked, this, [this] { m_onAnother(); });
            parts.secondary = another;
        }
    }
    m_card = new ServerCard(std::move(look), std::move(parts), this);
    m_column->addWidget(m_card);
    m_card->show();   // a child added to a shown widget would show only on the next turn
    m_main = main;
    // This is null for a loading or joined card, so users of anotherButton() must check it.
    m_another = another;
}

void InviteJoin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(p, rect(), radius, QPen(TarvolinTheme::paletteOf(this).border, 1),
                     TarvolinTheme::paletteOf(this).surface);
}

} // namespace tarvolin
