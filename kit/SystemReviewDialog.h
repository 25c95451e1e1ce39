#pragma once
// The store review: this build only reports that it would show the dialog.

#include "kit/SingletonBase.h"

namespace CommonFennelHC {

class SystemReviewDialog : public SingletonBase<SystemReviewDialog> {
public:
    void Show();
};

}  // namespace CommonFennelHC
