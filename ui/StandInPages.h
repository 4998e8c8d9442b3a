#pragma once

class PanelEngine;
class StandInPage;
struct PageContext;

// Today's contents of pages whose own classes come later (see StandInPage).

// TabOverviewSchedule: the editor strip only an administrator sees, and the
// schedule tabs that the panels name for the controller's layout.
StandInPage *scheduleStandIn(PageContext &context, PanelEngine &panels);

// TabDevicesMain: the strip that adds a controller, only for the administrator.
StandInPage *devicesStandIn(PageContext &context);

// TabRegisterDevice and TabRegisterUser with their way back: from the first
// step to the login tab; from the user step to the first step, or, while an
// owner is logged in (a further user being created), to his profile.
StandInPage *registrationStandIn(PageContext &context, const char *pageName);
