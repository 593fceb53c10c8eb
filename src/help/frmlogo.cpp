#include "frmlogo.h"

#include "logopanel.h"
#include "support/clock.h"
#include "support/product.h"
#include "support/twips.h"
#include "support/ui.h"

#include <QCloseEvent>

#include <algorithm>

namespace {
// Design point sizes at the design's 96 dots an inch.
constexpr int pixelsOf(double points) {
    return static_cast<int>(points * 96 / 72 + 0.5);
}

QLabel* label2(int index, const QString& caption, double points, const QRect& place, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setPixelSize(pixelsOf(points));
    font.setBold(true);
    label->setFont(font);
    twips::place(label, QStringLiteral("Label2"), place);
    label->setProperty("index", index);
    return label;
}

void colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
} // namespace

frmLogo::frmLogo(Ui& ui, Clock& clock)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ui(ui), m_clock(clock) {
    setObjectName(QStringLiteral("frmLogo"));
    twips::useDesignFont(this);
    setFixedSize(twips::size(3870, 2415));

    SSPanel3 = twips::place(new LogoPanel(this), QStringLiteral("SSPanel3"), twips::rect(0, 0, 3855, 2415));
    QFont nameFont = SSPanel3->font();
    nameFont.setPixelSize(pixelsOf(24));
    SSPanel3->setFont(nameFont);
    SSPanel3->setAutoFillBackground(true);
    colour(SSPanel3, QPalette::Window, QColor(24, 52, 104));
    colour(SSPanel3, QPalette::WindowText, Qt::white);

    m_loading = label2(0, QStringLiteral("Loading..."), 8.25, twips::rect(240, 240, 3375, 255), SSPanel3);
    colour(m_loading, QPalette::WindowText, QColor(255, 255, 192));
    m_mark = label2(1, QStringLiteral("(tm)"), 9, twips::rect(2280, 1200, 345, 255), SSPanel3);
    m_mark->adjustSize();
    m_mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colour(m_mark, QPalette::WindowText, Qt::white);
    SSPanel3->setMark(m_mark);

    Label1 = twips::place(new QLabel(SSPanel3), QStringLiteral("Label1"), twips::rect(240, 1920, 3375, 375));
    // The notice keeps the window's design font rather than the panel's large one.
    Label1->setFont(font());
    Label1->setAlignment(Qt::AlignCenter);
    colour(Label1, QPalette::WindowText, QColor(216, 224, 240));
}

int frmLogo::exec() {
    Form_Load();
    const int result = QDialog::exec();
    // No event loop runs once the program has been told to end, so the timer may never tick; the pointer is
    // restored all the same.
    if (!m_unloading)
        Form_Unload();
    return result;
}

void frmLogo::Form_Load() {
    m_ui.setBusy(true);
    // The two blanks are where the mark stands.
    SSPanel3->setCaption(product::name + QStringLiteral("  ") + product::version);
    Label1->setText(product::copyrightNotice + QLatin1Char('\n') + product::rightsNotice);
    // Two lines of the notice may need more height than the design's font did.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()),
                   std::max(Label1->height(), Label1->sizeHint().height()));
    Label1->move((SSPanel3->width() - Label1->width()) / 2, Label1->y());
    twips::centreOnScreen(this);
    m_clock.singleShot(kShowMilliseconds, this, [this] { Timer1_Timer(); });
}

void frmLogo::Timer1_Timer() {
    Form_Unload();
}

void frmLogo::Form_Unload() {
    m_unloading = true;
    m_ui.setBusy(false);
    done(Accepted);
}

void frmLogo::closeEvent(QCloseEvent* event) {
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

void frmLogo::reject() {
    if (m_unloading)
        QDialog::reject();
}
