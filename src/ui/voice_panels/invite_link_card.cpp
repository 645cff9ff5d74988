#include "ui/voice_panels/invite_link_card.h"

#include "ui/voice_panels/avatar_faces.h"
#include "ui/voice_panels/follow_invite.h"
#include "ui/voice_panels/invite_previews.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/common/views_metrics.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/servers.h"
#include "state/voice_engine.h"
#include "state/workspace.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

namespace {

ElidedLabel *line(const QString &text, QColor TarvolinPalette::*colour, QWidget *parent)
{
    return new ElidedLabel(text, tokens::labelLarge.withWeight(colour == &TarvolinPalette::text ? tokens::semiBold
                                                                                                 : tokens::regular),
                           colour, parent);
}

} // namespace

InviteLinkCard::InviteLinkCard(Workspace &workspace, VoiceEngine *voice, QString code, QWidget *parent,
                               std::chrono::milliseconds retryAfter)
    : QWidget(parent), m_workspace(workspace), m_voice(voice), m_code(std::move(code))
{
    setMaximumWidth(cardMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    column->setSpacing(panelSpacing);
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::PlainText);
    column->addWidget(m_header);
    m_row = new QHBoxLayout;
    m_row->setSpacing(panelPadding);
    column->addLayout(m_row);

    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfter);
    connect(&m_retry, &QTimer::timeout, this, &InviteLinkCard::ask);
    InvitePreviews &previews = InvitePreviews::shared();
    connect(&previews, &InvitePreviews::settled, this, [this](const QString &settled) {
        if (settled == m_code)
            ask();
    });
    connect(&previews, &InvitePreviews::failedForNow, this, [this](const QString &failed) {
        if (failed == m_code)
            m_retry.start();
    });
    connect(&m_workspace, &Workspace::changed, this, [this] {
        if (m_face == Face::Live)
            rebuild();
    });
    ask();
}

void InviteLinkCard::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    m_retry.stop();
    ask();
}

QString InviteLinkCard::header() const
{
    return m_header->text();
}

QStringList InviteLinkCard::lines() const
{
    return m_lines;
}

QSize InviteLinkCard::sizeHint() const
{
    return {cardMaxWidth, QWidget::sizeHint().height()};
}

void InviteLinkCard::ask()
{
    const InvitePreviews::Result result = InvitePreviews::shared().ask(m_workspace, m_code);
    m_preview = result.preview;
    m_face = result.state == InvitePreviews::State::Live ? Face::Live
             : result.state == InvitePreviews::State::Dead ? Face::Dead
                                                           : Face::Loading;
    rebuild();
}

void InviteLinkCard::rebuild()
{
    const L10n &l10n = L10n::of();
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();   // its button may have led here
    }
    m_button = nullptr;
    m_lines.clear();
    m_body = new QWidget(this);
    auto *body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(panelPadding);
    m_row->addWidget(m_body);
    setGraphicsEffect(nullptr);
    QPalette muted = m_header->palette();
    muted.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textMuted);
    m_header->setPalette(muted);

    switch (m_face) {
    case Face::Loading: {
        m_header->setText(l10n.inviteHeader().toUpper());
        body->addWidget(new Bone(cardPicture, cardPicture, tokens::panelRadius, false, m_body));
        auto *bones = new QVBoxLayout;
        bones->addWidget(new Bone(160, 14, views_metrics::boneRadius, false, m_body));
        bones->addWidget(new Bone(110, 12, views_metrics::boneRadius, false, m_body));
        body->addLayout(bones, 1);
        break;
    }
    case Face::Dead: {
        m_header->setText(l10n.inviteHeader().toUpper());
        auto *opacity = new QGraphicsOpacityEffect(this);
        opacity->setOpacity(deadCardOpacity);
        setGraphicsEffect(opacity);
        body->addWidget(new ThemedIcon(QStringLiteral("clock"), cardPicture, &TarvolinPalette::textMuted, m_body));
        m_lines = {l10n.inviteNoLongerWorks(), l10n.askForNewLink()};
        auto *texts = new QVBoxLayout;
        texts->addWidget(line(m_lines[0], &TarvolinPalette::text, m_body));
        texts->addWidget(line(m_lines[1], &TarvolinPalette::textMuted, m_body));
        body->addLayout(texts, 1);
        break;
    }
    case Face::Live:
        buildLive(*m_preview);
        break;
    }
    updateGeometry();
}

void InviteLinkCard::buildLive(const InvitePreview &preview)
{
    const L10n &l10n = L10n::of();
    auto *body = static_cast<QHBoxLayout *>(m_body->layout());
    const bool member = m_workspace.servers().guildView(preview.guildId) != nullptr;
    const bool voice = preview.channelId.has_value();
    m_header->setText((voice ? l10n.invitedToVoiceChannel() : l10n.invitedToServer()).toUpper());
    body->addWidget(new Avatar({.name = preview.guildName, .picture = preview.guildIconUrl.value_or(QString()),
                                .size = cardPicture, .roundedSquare = true}, m_body));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString members = l10n.roleCount(int(preview.memberCount));
    if (voice) {
        auto *first = new QHBoxLayout;
        first->setSpacing(4);
        first->addWidget(new ThemedIcon(QStringLiteral("volume"), tileStopIcon, &TarvolinPalette::text, m_body));
        const QString channelName = preview.channelName.value_or(QString());
        first->addWidget(line(channelName, &TarvolinPalette::text, m_body), 1);
        texts->addLayout(first);
        auto *second = new QHBoxLayout;
        second->setSpacing(4);
        const QString server = preview.guildName + QStringLiteral(" ·");
        second->addWidget(line(server, &TarvolinPalette::textMuted, m_body));
        const qint64 count = preview.channelCount.value_or(0);
        QString rest = members;
        if (count > 0) {
            if (!preview.channelAvatarUrls.isEmpty())
                second->addWidget(new AvatarFaces(preview.channelAvatarUrls, m_body));
            rest = l10n.inTheChannel(QString::number(count));
            second->addWidget(line(rest, &TarvolinPalette::successText, m_body), 1);
        } else {
            second->addWidget(line(rest, &TarvolinPalette::textMuted, m_body), 1);
        }
        texts->addLayout(second);
        m_lines = {channelName, server + u' ' + rest};
    } else {
        texts->addWidget(line(preview.guildName, &TarvolinPalette::text, m_body));
        texts->addWidget(line(members, &TarvolinPalette::textMuted, m_body));
        m_lines = {preview.guildName, members};
    }
    body->addLayout(texts, 1);
    m_button = new QPushButton(voice ? (member ? l10n.joinVoice() : l10n.joinAndEnter())
                                     : (member ? l10n.openServer() : l10n.join()),
                               m_body);
    setLook(m_button, looks::filled);
    m_button->setEnabled(!m_busy);
    connect(m_button, &QPushButton::clicked, this, [this, preview] {
        m_tasks.start([this, preview] { return go(preview); }, QStringLiteral("invite: follow"));
    });
    body->addWidget(m_button, 0, Qt::AlignVCenter);
}

QCoro::Task<> InviteLinkCard::go(InvitePreview preview)
{
    QPointer self(this);
    m_busy = true;
    if (m_button)
        m_button->setEnabled(false);
    co_await followInvite(this, m_workspace, m_voice.data(), m_code, preview);
    if (!self)
        co_return;
    m_busy = false;
    if (m_button)
        m_button->setEnabled(true);
}

void InviteLinkCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::panelRadius, tokens::panelRadius);
}

} // namespace tarvolin
