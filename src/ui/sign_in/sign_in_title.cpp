/*
 * Builds a title row of text, logo and text from one string, which is split where the product name
 * begins. setText() fills the two labels and restyle() colours them for the theme; the constructor
 * runs restyle() once.
 */
#include "ui/sign_in/sign_in_title.h"

#include "design_system/logo.h"
#include "design_system/theme.h"
#include "ui/sign_in/sign_in_metrics.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tarvolin {

namespace {

const QString kProduct = QStringLiteral("Tarvolin");

} // namespace

SignInTitle::SignInTitle(QWidget *parent)
    : QWidget(parent), m_before(new QLabel(this)), m_after(new QLabel(this))
{
    using namespace sign_in_metrics;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(logoGap);
    row->addWidget(m_before);
    row->addWidget(new TarvolinLogo(logo, true, this));
    row->addWidget(m_after);
    row->addStretch();
    restyle();
}

// "Sign in to Tarvolin" gives "Sign in to" and "Tarvolin". Without the name, the whole text goes
// after the logo.
void SignInTitle::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    const qsizetype product = text.indexOf(kProduct);
    // Trimmed because the row's spacing already separates the text from the logo.
    const QString before = product < 0 ? QString() : text.left(product).trimmed();
    m_before->setText(before);
    m_before->setVisible(!before.isEmpty());
    m_after->setText(product < 0 ? text : text.mid(product));
}

void SignInTitle::restyle()
{
    const QFont font = TarvolinTheme::font(tokens::headlineSmall);
    QPalette palette = m_before->palette();
    palette.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).text);
    for (QLabel *label : {m_before, m_after}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setPalette(palette);
    }
}

} // namespace tarvolin
