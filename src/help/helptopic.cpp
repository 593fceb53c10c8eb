/*
 * Holds the fixed content and geometry of the help window's topics and answers lookups by topic
 * number. The table is built once, on the first lookup, and stays unchanged afterwards, so a
 * caller may keep the pointer it gets and read sizes, texts and captions from the same entry. A
 * lookup comes first and may give null; the caption is then asked of the topic found, with a page
 * number counted from 1.
 */
#include "helptopic.h"

#include "support/product.h"

#include <array>

namespace {
// A page's background goes with the page and not with the topic: in topic 1000 the first two pages
// are light yellow and the third, on categories, is white.
const QColor kLightYellow(255, 255, 192);
const QColor kWhite(255, 255, 255);

// These titles are shared by pages of one topic, two pages each for the item list and the
// requirements and three for the setup window. They carry no page number, because caption()
// appends it; a number written here would show twice.
const QString kItemList = QStringLiteral("Vantorel Help - Item List Window");
const QString kSetup = QStringLiteral("Vantorel Help - System Setup Window");
const QString kRequirements = QStringLiteral("Vantorel Help - System Requirements and General Info");

// Put together at run time because the maker, telephone, e-mail and version come from the product
// constants, so a change there reaches the help text without an edit here. The line breaks are
// part of the text and suit the narrow window of topic 1200, 5685 twips wide against 8010 for the
// long topics; a longer phone number or address lengthens its line.
QString supportText() {
    return product::maker + QStringLiteral(" is glad to help with any question about Vantorel.\n\nTelephone: ") +
           product::supportPhone + QStringLiteral(", Monday to Friday,\n9 a.m. to 5 p.m. Pacific time.\nE-mail: ") +
           product::supportEmail + QStringLiteral(", answered within a working day.\nPlease name your version (") +
           product::title +
           QStringLiteral(") and tell us what you did and what you saw. The file ERROR.LOG in ~/.local/share/Vantorel "
                          "lists every error with its time; please send it along.");
}

// Entries are filled by position: number, pages, window size, text rectangle, button top, overlap,
// left edge. Button top and overlap are both plain ints, so swapping them still compiles. At 15
// twips a pixel, topic 1000 is 534 by 132 pixels; its text rectangle ends at 30 + 1565 = 1595
// twips while its buttons start at 1230, so a longer page text can reach the buttons' height. A
// topic with several pages needs a button top other than 0, or its later pages have no buttons to
// reach them. The array's size must grow with a new topic.
const std::array<HelpTopic, 5>& topics() {
    static const std::array<HelpTopic, 5> all = {{
        {1000,
         {{kItemList,
           QStringLiteral(
               "Right-click the item list for its menu. New Item... adds an item to the open category; Properties... "
               "edits the one you clicked. Load item into shows it in Netscape Navigator or MS Internet Explorer, "
               "starting the browser if need be. Import current item from adds the page a running browser shows; "
               "Import Bookmarks from reads Navigator's bookmark file or Internet Explorer's favorites. Cut, Copy, "
               "Paste and Delete Item move, copy and remove items. A double-click opens an item in the default "
               "browser, chosen with Setup..."),
           kLightYellow},
          {kItemList,
           QStringLiteral(
               "To find an item, type into the Search box: each character you type brings the list closer to the "
               "item you want. The search looks in the column chosen under Sort By: the title when the list is "
               "sorted by Title, the address when it is sorted by URL, and the date, written as 2026-03-04, when it "
               "is sorted by either date. Capital and small letters count as the same. Backspace searches again "
               "from the top for the shorter text.\n"
               "Top goes to the first item of the list, Bottom to the last."),
           kLightYellow},
          {QStringLiteral("Vantorel Help - Categories"),
           QStringLiteral(
               "Items are kept in categories, as many as you like, each one a file in ~/.local/share/Vantorel. "
               "Double-click a category's name to open it in the item list. Right-click the category area for New "
               "Category..., Rename Category... and Delete Category, and for Cut, Copy and Paste of a category's "
               "contents: choose Cut or Copy on one category and Paste on another to move or copy all of its items "
               "there. Before a category file is rewritten, its previous content is kept beside it in a file "
               "ending in .bmk."),
           kWhite}},
         QSize(8010, 1980),
         QRect(30, 30, 7875, 1565),
         1230,
         250,
         HelpTopic::Left::AfterOpener},
        {1200,
         {{QStringLiteral("Vantorel - Product Support"), supportText(), kLightYellow}},
         QSize(5685, 2115),
         QRect(30, 30, 5550, 1695),
         0,
         250,
         HelpTopic::Left::OpenerLeft},
        {2000,
         {{QStringLiteral("Vantorel Help - Properties Window"),
           QStringLiteral("Enter a new item, or change the Title, URL or Description of an item, and click OK to "
                          "save it."),
           kLightYellow}},
         QSize(3975, 915),
         QRect(30, 30, 3855, 495),
         0,
         300,
         HelpTopic::Left::AfterOpener},
        {3000,
         {{kSetup,
           QStringLiteral(
               "Browser Info: for Netscape Navigator and for MS Internet Explorer, enter the program that starts the "
               "browser: a command found on your PATH, or the program's full path. The \"...\" button beside a box "
               "opens a dialog in which you choose the program file.\n"
               "The option button at the left of a browser makes it the default browser: double-clicking an item in "
               "the item list opens it there.\n"
               "OK saves your choices in ~/.config/Vantorel/Vantorel.ini; Cancel leaves everything as it was."),
           kLightYellow},
          {kSetup,
           QStringLiteral(
               "Bookmark Locations: where the bookmarks to import are kept. For Netscape Navigator, enter its "
               "bookmark file (usually bookmark.htm), or choose it with the \"...\" button.\n"
               "For MS Internet Explorer, enter its favorites folder, which holds one file ending in .URL for each "
               "favorite. Its \"...\" button opens a panel in which you pick the folder and confirm it with Select. "
               "Vantorel first proposes the folder favorites in your home folder. Favorites in the folders directly "
               "inside the favorites folder are imported too."),
           kLightYellow},
          {kSetup,
           QStringLiteral(
               "Options: Don't Allow, Ask Before and Allow decide what happens to a new, captured or imported item "
               "whose title and URL already stand in any category: it is left out, you are asked, or it is added "
               "anyway. Load in Taskbar Tray starts Vantorel as an icon in the system tray with its window hidden; "
               "where the desktop has no system tray the option is disabled. Auto-Import Upon Loading imports both "
               "browsers' bookmarks at every start; it can be chosen only with Don't Allow, so that no duplicates "
               "pile up. Default Sort Order is the order the item list starts with."),
           kLightYellow}},
         QSize(8010, 2230),
         QRect(30, 30, 7860, 1815),
         1480,
         300,
         HelpTopic::Left::AfterOpener},
        {4000,
         {{kRequirements,
           QStringLiteral(
               "System Requirements: Vantorel runs on a Linux desktop (X11 or Wayland) with Qt 6 and needs a few "
               "megabytes of disk space for the program and your bookmarks.\n"
               "A browser is not required. The menus name two browsers, Netscape Navigator and MS Internet "
               "Explorer; in Setup you name the program that each of them starts, and both can be used side by "
               "side.\n"
               "Your categories live in ~/.local/share/Vantorel, one file each, and your settings in "
               "~/.config/Vantorel/Vantorel.ini."),
           kLightYellow},
          {kRequirements,
           QStringLiteral(
               "General Info: where the desktop offers no system tray, the option Load in Taskbar Tray is always "
               "disabled and the main window's Hide button reads Minimize instead, since hiding the window without a "
               "tray icon would leave no way back to it.\n"
               "Only one copy of Vantorel runs at a time; starting it again says so and leaves the running copy "
               "alone. Every error and notice is written with its time to ERROR.LOG in ~/.local/share/Vantorel. "
               "Nothing needs saving when you leave: every change is written at once."),
           kLightYellow}},
         QSize(8010, 2230),
         QRect(30, 30, 7860, 1815),
         1480,
         250,
         HelpTopic::Left::WindowLeft},
    }};
    // The function's static lives until the program ends, which is what lets find() hand out
    // pointers into it. Being built on first use, it also calls supportText() only then, not while
    // this file's constants are being initialised.
    return all;
}
} // namespace

// The page must lie between 1 and pageCount(); it is not checked here, and at() does not accept an
// index outside the list. Page 2 of topic 3000 reads index 1 and gives that title followed by "
// (Page 2)", while the single page of topic 1200 gives its bare title.
QString HelpTopic::caption(int page) const {
    const QString title = pages.at(page - 1).title;
    // Topics of several pages number their captions.
    return pages.size() > 1 ? title + QStringLiteral(" (Page ") + QString::number(page) + QStringLiteral(")") : title;
}

// Compares the numbers one after another, so the order of the table does not matter, but each
// number must be unique: a second entry with the same number would never be found. 3000 gives the
// fourth entry; 3001 matches none.
const HelpTopic* HelpTopic::find(int number) {
    for (const HelpTopic& topic : topics())
        if (topic.number == number)
            return &topic;
    // An unknown number is an ordinary answer and not an error, so the caller has to test for null
    // before using the topic.
    return nullptr;
}
