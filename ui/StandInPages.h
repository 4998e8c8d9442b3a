#pragma once

class StandInPage;
struct PageContext;

// Today's contents of pages whose own classes come later (see StandInPage).

// TabDevicesMain: the strip that adds a controller, only for the administrator.
StandInPage *devicesStandIn(PageContext &context);

// TabRegisterDevice and TabRegisterUser with their way back: from the first
// step to the login tab; from the user step to the first step, or, while an
// owner is logged in (a further user being created), to his profile.
StandInPage *registrationStandIn(PageContext &context, const char *pageName);
