// Everything of the host's interface in one include.
#pragma once

#include "ov/db.h"
#include "ov/docman.h"
#include "ov/editor.h"
#include "ov/export.h"
#include "ov/ge.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ov/resbuf.h"
#include "ov/rx.h"
#include "ov/string.h"
