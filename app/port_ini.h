// "tessary-port.ini" lives with the frontend, whose menus edit it.
#pragma once
#include "frontend/port_ini.h"
