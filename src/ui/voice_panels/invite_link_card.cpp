/*
 * Shows one invite code as a card and follows the invite when its button is clicked. Everything
 * visible goes through `ask`, which takes the shared result for the code, turns it into a face and
 * has `rebuild` replace the card's body. The shared previews' signals, the retry timer, a
 * workspace change and a new code all lead back to `ask`. The busy flag lives on the card and not
 * on the button, because the button is made anew at each rebuild.
 */
#include "ui/voice_panels/invite_link_card.h"

#include "ui/voice_panels/avatar_faces.h"
#include "ui/voice_panels/follow_invite.h"
#include "ui/voice_panels/invite_face_of.h"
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

// The colour picks the weight too: the main text colour gives a semi-bold line, another colour a
// regular one.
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
    // The height is held at the size hint, so `rebuild` must call `updateGeometry` whenever it
    // changes the content.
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

    // Single shot: each passing failure arms one retry, and a retry that fails arms the next
    // through `failedForNow`.
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfter);
    connect(&m_retry, &QTimer::timeout, this, &InviteLinkCard::ask);
    InvitePreviews &previews = InvitePreviews::shared();
    // The previews are shared by all cards, so each signal is checked against this card's code.
    connect(&previews, &InvitePreviews::settled, this, [this](const QString &settled) {
        if (settled == m_code)
            ask();
    });
    // Nothing is drawn here: the card keeps its present face until the timer asks again, and that
    // ask starts a new lookup because the failed one was dropped.
    connect(&previews, &InvitePreviews::failedForNow, this, [this](const QString &failed) {
        if (failed == m_code)
            m_retry.start();
    });
    // Joining or leaving the server changes a live card's button. The result is already kept, so
    // this ask costs no request; loading and dead faces do not depend on the workspace.
    connect(&m_workspace, &Workspace::changed, this, [this] {
        if (m_face.state == Face::Live)
            ask();
    });
    ask();
}

void InviteLinkCard::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    // A pending retry was armed for the old code, and the ask below covers the new one.
    m_retry.stop();
    ask();
}

QString InviteLinkCard::header() const
{
    return m_header->text();
}

QStringList InviteLinkCard::lines() const
{
    if (m_face.state == Face::Loading)
        return {};
    // The count joins the detail as it does on screen: "Oak ·" and "3 here" give "Oak · 3 here".
    return {m_face.title, m_face.count.isEmpty() ? m_face.detail : m_face.detail + u' ' + m_face.count};
}

QSize InviteLinkCard::sizeHint() const
{
    // Asks for the full card width whatever the texts need, so cards line up; the layout may still
    // make it narrower.
    return {cardMaxWidth, QWidget::sizeHint().height()};
}

// The preview and the face are set from the same result before the rebuild, since `rebuild`
// dereferences the preview when the face is live.
void InviteLinkCard::ask()
{
    const InvitePreviews::Result result = InvitePreviews::shared().ask(m_workspace, m_code);
    m_preview = result.preview;
    m_face = inviteFaceOf(m_workspace, m_code, result, L10n::of());
    rebuild();
}

void InviteLinkCard::rebuild()
{
    if (m_body) {
        // The old body stays in the row until the event loop deletes it. Hidden, it takes no room
        // beside the new one.
        m_body->hide();
        m_body->deleteLater();   // its button may have led here
    }
    // The old button goes with its body. Cleared here, the pointer is also null for the loading
    // and dead faces, which make no button.
    m_button = nullptr;
    m_body = new QWidget(this);
    auto *body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(panelPadding);
    m_row->addWidget(m_body);
    // Removes and deletes the fade of an earlier dead face, or a card given a new code would stay
    // faded.
    setGraphicsEffect(nullptr);
    QPalette muted = m_header->palette();
    muted.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textMuted);
    m_header->setPalette(muted);
    m_header->setText(m_face.header);

    switch (m_face.state) {
    case Face::Loading: {
        body->addWidget(new Bone(cardPicture, cardPicture, tokens::panelRadius, false, m_body));
        auto *bones = new QVBoxLayout;
        bones->addWidget(new Bone(160, 14, views_metrics::boneRadius, false, m_body));
        bones->addWidget(new Bone(110, 12, views_metrics::boneRadius, false, m_body));
        body->addLayout(bones, 1);
        // Loading returns before the text lines, so it has to announce its new height itself.
        updateGeometry();
        return;
    }
    case Face::Dead: {
        // The effect is set on the whole card, so its frame and header fade along with the body.
        auto *opacity = new QGraphicsOpacityEffect(this);
        opacity->setOpacity(deadCardOpacity);
        setGraphicsEffect(opacity);
        body->addWidget(new ThemedIcon(QStringLiteral("clock"), cardPicture, &TarvolinPalette::textMuted, m_body));
        break;
    }
    case Face::Live:
        body->addWidget(new Avatar({.name = m_face.serverName, .picture = m_face.picture, .size = cardPicture,
                                    .roundedSquare = true}, m_body));
        break;
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    if (m_face.voice)
        first->addWidget(new ThemedIcon(QStringLiteral("volume"), tileStopIcon, &TarvolinPalette::text, m_body));
    first->addWidget(line(m_face.title, &TarvolinPalette::text, m_body), 1);
    texts->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(4);
    // Without a count the detail stretches over the line. With one it keeps to its own width, so
    // that the faces and the count follow directly after it.
    second->addWidget(line(m_face.detail, &TarvolinPalette::textMuted, m_body), m_face.count.isEmpty() ? 1 : 0);
    if (!m_face.faces.isEmpty())
        second->addWidget(new AvatarFaces(m_face.faces, m_body));
    if (!m_face.count.isEmpty())
        second->addWidget(line(m_face.count, &TarvolinPalette::successText, m_body), 1);
    texts->addLayout(second);
    body->addLayout(texts, 1);
    if (m_face.state == Face::Live) {
        m_button = new QPushButton(m_face.button, m_body);
        setLook(m_button, looks::filled);
        // A rebuild in the middle of a follow makes a new button, which must start disabled too.
        m_button->setEnabled(!m_busy);
        // The preview is copied into the click handler because a later `ask` may replace
        // `m_preview`.
        connect(m_button, &QPushButton::clicked, this, [this, preview = *m_preview] {
            m_tasks.start([this, preview] { return go(preview); }, QStringLiteral("invite: follow"));
        });
        body->addWidget(m_button, 0, Qt::AlignVCenter);
    }
    updateGeometry();
}

// Follows the invite with the button off for as long as that takes. The preview is taken by value
// so that it lives in the coroutine's frame across the wait.
QCoro::Task<> InviteLinkCard::go(InvitePreview preview)
{
    // The card may be destroyed during the wait; no member may be touched after it until this
    // pointer has been checked.
    QPointer self(this);
    m_busy = true;
    if (m_button)
        m_button->setEnabled(false);
    co_await followInvite(this, m_workspace, m_voice.data(), m_code, preview);
    if (!self)
        co_return;
    m_busy = false;
    // This may be another button than the one disabled above, or none, if the card was rebuilt
    // meanwhile.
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
    // The half-pixel inset centres the one-pixel pen inside the widget: at a width of 400 the
    // outline runs from 0.5 to 399.5 and covers whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::panelRadius, tokens::panelRadius);
}

} // namespace tarvolin
