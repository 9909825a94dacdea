#pragma once

// Everything a plug-in or a host compiles against: the manager and its plug-in protocol, the
// host application interface, the eleven services with their records and constants, and the
// interfaces that the services hand out or call.

#include <TAVRO/APP/Forward.h>

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/APP/PluginHelper.h>

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/APP/DataBuffer.h>
#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/APP/DrawRecords2D.h>
#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/Point3.h>
#include <TAVRO/APP/StoryRecords.h>

#include <TAVRO/APP/I2DDrawTools.h>
#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/IBumpMaterialProvider.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IDataExtention.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IEventTools.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IObject.h>
#include <TAVRO/APP/IOgreResourceCollector.h>
#include <TAVRO/APP/IPath.h>
#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/IScene.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/IWaitingResourceManager.h>
