#pragma once

namespace hueset {

class CHuesetView;
class CSliderBar;

// Joins the adjustment panel to the picture view. Every request reaches the view directly:
// the view has handled it when the panel's signal returns.
void connectPanelToView(CSliderBar& panel, CHuesetView& view);

} // namespace hueset
