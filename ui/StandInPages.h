#pragma once

class PanelEngine;
class StandInPage;
struct PageContext;

// Today's contents of pages whose own classes come later (see StandInPage).

// TabOverviewSchedule: the editor strip only an administrator sees, and the
// schedule tabs that the panels name for the controller's layout.
StandInPage *scheduleStandIn(PageContext &context, PanelEngine &panels);

