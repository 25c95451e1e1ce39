/*
 * Switches a block between its grid look and its stock look, or hides both; missing looks are
 * skipped.
 */
#include "game/assembly/Block2D.h"

namespace Fennel {

void Block2D::SetUi(bool isGrid) {
    isGridUI = isGrid;
    if (GridObj) GridObj->SetActive(isGrid);
    if (ItemStockObj) ItemStockObj->SetActive(!isGrid);
}

void Block2D::HideUI() {
    if (GridObj) GridObj->SetActive(false);
    if (ItemStockObj) ItemStockObj->SetActive(false);
}

}  // namespace Fennel
