/*
 * Writes one log line per request and keeps no state.
 */
#include "kit/SystemReviewDialog.h"

#include "engine/log/Log.h"

namespace CommonFennelHC {

void SystemReviewDialog::Show() {
    Engine::Log::Info("ストアレビューダイアログ表示処理を実行");
}

}  // namespace CommonFennelHC
