// The netplay services the host frame asks: netplay is unavailable, so it
// never re-simulates, has and has no catch-up budget.
#include "frontend/frontend_services.h"

int psx_netplay_is_resimulating() { return 0; }
void psx_netplay_finish_frame() {}
void netplay_barrier_admit(int) {}
int psx_netplay_catchup_budget() { return 0; }
void psx_netplay_catchup_consume_frame() {}
