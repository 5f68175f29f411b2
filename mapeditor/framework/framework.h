// Everything the editor uses of its application framework.
#ifndef FW_FRAMEWORK_H
#define FW_FRAMEWORK_H

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwbars.h"
#include "mapeditor/framework/fwcmd.h"
#include "mapeditor/framework/fwctrl.h"
#include "mapeditor/framework/fwdialog.h"
#include "mapeditor/framework/fwdoc.h"
#include "mapeditor/framework/fwfile.h"
#include "mapeditor/framework/fwfiledlg.h"
#include "mapeditor/framework/fwframe.h"
#include "mapeditor/framework/fwgdi.h"
#include "mapeditor/framework/fwgeometry.h"
#include "mapeditor/framework/fwids.h"
#include "mapeditor/framework/fwobject.h"
#include "mapeditor/framework/fwscroll.h"
#include "mapeditor/framework/fwstring.h"
#include "mapeditor/framework/fwwnd.h"

#endif
