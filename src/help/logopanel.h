#pragma once
// A raised three-dimensional panel with its caption centred; a mark (a small label of its own, such as "(tm)")
// stands right after the caption's first part, in the room that the caption's double blank widens for it.

#include <QLabel>
#include <optional>

class LogoPanel : public QLabel {
    Q_OBJECT
public:
    explicit LogoPanel(QWidget* parent = nullptr);

    // The mark follows the text before the caption's first double blank, on the caption's baseline.
    void setMark(QLabel* mark);
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QString name;
        QString rest;
        qreal nameLeft = 0;
        qreal restLeft = 0;
        qreal markLeft = 0;
        qreal baseline = 0;
    };
    // Null when there is no mark or no double blank to put it in.
    std::optional<Layout> layout() const;
    void placeMark();

    QLabel* m_mark = nullptr;
};
