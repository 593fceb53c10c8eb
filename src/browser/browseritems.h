#pragma once
// A title and URL taken from a browser (a running browser's page, a bookmark store, a favorites folder), cleaned in
// place by that browser's rules (see browseritemcleaning) and handed to the intake as an item of a run.

#include <QString>

#include <functional>

class ItemIntake;

namespace browseritems {
// Nonzero when the item was added; both texts empty afterwards: the user cancelled. A failure to write the item
// raises RunStopped; any other failure is reported under "frmItemsList.mfImportNNURL" (or "...MSURL").
// beforeBox: see ItemIntake::addFromRun.
int mfImportNNURL(ItemIntake& intake, QString& Title, QString& URL, const std::function<void()>& beforeBox = {});
int mfImportMSURL(ItemIntake& intake, QString& Title, QString& URL, const std::function<void()>& beforeBox = {});
} // namespace browseritems
