#include "frmhelp.h"

#include "helptopic.h"
#include "support/globals.h"
#include "support/twips.h"
#include "support/ui.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
// The design's window sizes count a title bar and borders of 25 and 6 pixels; here the window manager adds its own
// frame around the client area.
const QSize kDesignFrame(90, 375);
// Room left between the text and the page buttons below it.
constexpr int kTextGap = 30;

// The smallest size a page's text takes where the installed face is wider than the design's Arial-metric one.
constexpr int kSmallestTextPixels = 9;

// The text in the window's font, or a smaller size of it where that one would not fit the label.
void fitText(QLabel* label) {
    QFont font = label->window()->font();
    for (int pixels = font.pixelSize(); pixels >= kSmallestTextPixels; --pixels) {
        font.setPixelSize(pixels);
        label->setFont(font);
        if (label->heightForWidth(label->width()) <= label->height())
            return;
    }
}

// The rectangle moved as little as needed to lie on the screen.
QRect keptOnScreen(QRect rect, const QRect& screen) {
    rect.moveLeft(std::max(screen.left(), std::min(rect.left(), screen.right() + 1 - rect.width())));
    rect.moveTop(std::max(screen.top(), std::min(rect.top(), screen.bottom() + 1 - rect.height())));
    return rect;
}
} // namespace

frmHelp::frmHelp(QWidget* opener)
    : QDialog(opener ? opener->window() : nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                       Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                       Qt::WindowCloseButtonHint),
      m_opener(opener),
      Label1(twips::place(new QLabel(this), QStringLiteral("Label1"), twips::rect(30, 30, 7875, 1565))),
      cmdPrev(twips::place(new QPushButton(QStringLiteral("<< Prev"), this), QStringLiteral("cmdPrev"),
                           twips::rect(120, 1230, 735, 255))),
      cmdNext(twips::place(new QPushButton(QStringLiteral("Next >>"), this), QStringLiteral("cmdNext"),
                           twips::rect(7000, 1230, 735, 255))) {
    setObjectName(QStringLiteral("frmHelp"));
    twips::useDesignFont(this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setMargin(3);
    Label1->setAutoFillBackground(true);
    connect(cmdPrev, &QPushButton::clicked, this, &frmHelp::cmdPrev_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmHelp::cmdNext_Click);
    Form_Load();
}

void frmHelp::showTopic(Ui& ui, int topic, QWidget* opener) {
    gnHelpTopic = topic;
    frmHelp help(opener);
    ui.showModal(help);
}

void frmHelp::Form_Load() {
    const HelpTopic* topic = HelpTopic::find(gnHelpTopic);
    if (!topic)
        return;
    mnPage = 1;
    const bool paged = topic->buttonTop > 0;
    for (QPushButton* button : {cmdPrev, cmdNext}) {
        button->setVisible(paged);
        if (paged)
            button->move(button->x(), twips::toPixels(topic->buttonTop));
    }
    msDispHelp();
}

void frmHelp::msDispHelp() {
    const HelpTopic* topic = HelpTopic::find(gnHelpTopic);
    if (!topic || mnPage < 1 || mnPage > topic->pageCount())
        return;
    const HelpPage& page = topic->pages.at(mnPage - 1);
    setWindowTitle(topic->caption(mnPage));
    setFixedSize(twips::size(topic->windowSize.width() - kDesignFrame.width(),
                             topic->windowSize.height() - kDesignFrame.height()));
    placeNextToOpener(*topic);

    QRect text = topic->textRect;
    // The text stops above the page buttons rather than running on beneath them.
    if (topic->buttonTop > 0)
        text.setBottom(std::min(text.bottom(), topic->buttonTop - kTextGap));
    Label1->setGeometry(twips::rect(text.left(), text.top(), text.width(), text.height()));
    Label1->setText(page.text);
    fitText(Label1);
    QPalette colours = Label1->palette();
    colours.setColor(QPalette::Window, page.background);
    colours.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(colours);

    cmdPrev->setEnabled(mnPage > 1);
    cmdNext->setEnabled(mnPage < topic->pageCount());
}

void frmHelp::placeNextToOpener(const HelpTopic& topic) {
    if (!m_opener)
        return;
    // The opener's window and the opener's place in it are read afresh, so the help follows a window that moved.
    QWidget* window = m_opener->window();
    const QPoint windowCorner = window->frameGeometry().topLeft();
    const QPoint openerCorner = m_opener->mapTo(window, QPoint(0, 0));
    const QSize outer = twips::size(topic.windowSize.width(), topic.windowSize.height());
    const int top = windowCorner.y() + openerCorner.y() - outer.height() + twips::toPixels(topic.overlap);
    int left = windowCorner.x();
    switch (topic.left) {
    case HelpTopic::Left::AfterOpener:
        left += openerCorner.x() + m_opener->width();
        break;
    case HelpTopic::Left::OpenerLeft:
        left += openerCorner.x() + twips::toPixels(300);
        break;
    case HelpTopic::Left::WindowLeft:
        left += twips::toPixels(300);
        break;
    }
    QRect place(QPoint(left, top), outer);
    // A window moved near the screen's edge must not push its help out of reach.
    if (const QScreen* screen = window->screen())
        place = keptOnScreen(place, screen->availableGeometry());
    move(place.topLeft());
}

void frmHelp::cmdPrev_Click() {
    --mnPage;
    msDispHelp();
}

void frmHelp::cmdNext_Click() {
    ++mnPage;
    msDispHelp();
}
