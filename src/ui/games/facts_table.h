// FactsTable and FactsRow: label and value facts as one bordered box of rows with a divider
// between two rows. The label and the value are views, so a value can be a text, a row of icons,
// a link or a bone.
#pragma once

#include <QList>
#include <QWidget>

namespace tarvolin {

class FactsRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLeastHeight = 44;

    // Takes `label` and `value` over. Stacked puts the label on its own line above the value.
    FactsRow(QWidget *label, QWidget *value, bool stacked = false, QWidget *parent = nullptr);
    // A label of plain text in the label style.
    FactsRow(const QString &label, QWidget *value, bool stacked = false, QWidget *parent = nullptr);

    QWidget *label() const { return m_label; }
    QWidget *value() const { return m_value; }
    bool isStacked() const { return m_stacked; }

private:
    bool m_stacked;
    QWidget *m_label;
    QWidget *m_value;
};

class FactsTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 10;

    // Takes the rows over.
    explicit FactsTable(const QList<QWidget *> &rows, QWidget *parent = nullptr);

    const QList<QWidget *> &rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_rows;
};

} // namespace tarvolin
