/*
 * Shows the account's avatar, name and status, and acts as a button when it was given an onTap
 * callback. fill() builds the content and remembers the three values it used; the workspace's
 * changed signal compares them with the account and calls fill() again only if one differs. The
 * callback also decides on the focus, the cursor, the edit line and the hover, so a header without
 * one stays passive.
 */
#include "ui/settings/account_header.h"

#include "api/models/wire_enums.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_metrics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

AccountHeader::AccountHeader(Workspace &workspace, std::function<void(QWidget *)> onTap, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_onTap(std::move(onTap))
{
    if (m_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(L10n::of().editProfile());
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(mePadding, mePadding, mePadding, 0);
    row->setSpacing(mediumGap);
    fill();
    // A new name or picture shows at once; nothing else of the account appears here.
    connect(&m_ws, &Workspace::changed, this, [this] {
        // The signal covers the whole workspace, so most of the work is avoided by comparing
        // first. A new value shown by the header must be added to this test as well as to fill(),
        // or its changes will not appear.
        const Me &me = m_ws.account().me();
        if (me.displayName == m_name && me.avatarUrl.value_or(QString()) == m_picture && me.status == m_status)
            return;
        fill();
    });
}

// Replaces the whole content instead of updating its labels. The outer layout stays, so the
// constructor must set it up before the first call.
void AccountHeader::fill()
{
    const Me &me = m_ws.account().me();
    m_name = me.displayName;
    m_picture = me.avatarUrl.value_or(QString());
    m_status = me.status;
    if (m_content) {
        // deleteLater() leaves the old content alive until the event loop runs; hiding it keeps it
        // from showing or taking room beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(mediumGap);
    QWidget *holder = m_content;
    row->addWidget(new Avatar(AvatarLook{.name = me.displayName,
                                         .picture = me.avatarUrl.value_or(QString()),
                                         .size = meAvatar,
                                         .status = me.status},
                              holder));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new ElidedLabel(me.displayName, meName, &TarvolinPalette::text, holder));
    if (m_onTap) {
        auto *edit = new QHBoxLayout;
        edit->setSpacing(smallGap);
        edit->addWidget(new ElidedLabel(L10n::of().editProfile(), note,
                                        &TarvolinPalette::textSecondary, holder));
        edit->addWidget(new ThemedIcon(QStringLiteral("edit"), meEditIcon, &TarvolinPalette::textSecondary, holder));
        edit->addStretch();
        texts->addLayout(edit);
    }
    row->addLayout(texts, 1);
    // A widget added to a parent that is already visible starts hidden, so a refill has to show
    // it.
    m_content->show();
}

void AccountHeader::mouseReleaseEvent(QMouseEvent *)
{
    if (m_onTap)
        m_onTap(this);
}

void AccountHeader::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are separate keys in Qt. Other keys go to the base class,
    // which lets them travel on to the parent.
    if (m_onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        m_onTap(this);
    else
        QWidget::keyPressEvent(event);
}

void AccountHeader::enterEvent(QEnterEvent *)
{
    // Without a callback this stays false, so the header never lights up under the mouse.
    m_hovered = bool(m_onTap);
    update();
}

void AccountHeader::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void AccountHeader::paintEvent(QPaintEvent *)
{
    if (!m_hovered && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(TarvolinTheme::paletteOf(this).hover);
    // Inset at the left, top and right but not at the bottom, like the row's own margins.
    p.drawRoundedRect(QRectF(rect()).adjusted(gap, gap, -gap, 0), tokens::controlRadius, tokens::controlRadius);
}

} // namespace tarvolin
