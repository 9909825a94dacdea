#pragma once

// Forward declarations of the system's classes, so that a header can name a type without
// including its definition. Each class is defined in the header named after it.

#include <TAVRO/PLATFORM/Guid.h>

namespace Ogre {
class Camera;
class SceneManager;
class SceneNode;
class MovableObject;
class ManualObject;
class Entity;
class Overlay;
class Material;
class Texture;
class Mesh;
class Viewport;
class RenderTarget;
class BillboardSet;
class OverlayElement;
class AxisAlignedBox;
class Ray;
class ColourValue;
class Matrix4;
} // namespace Ogre

namespace TAVRO::Tools {
class IDataStreamWrite;
class IDataStreamRead;
class IDataFile;
class CDataFile;
class CDataBlockFile;
class CWaitingResource;
class CWaitingResourceApp;
} // namespace TAVRO::Tools

namespace DataPipe {
class CDataBuffer;
}

namespace TAVRO::APP {
class ITVXAppManager;
class IAppHost;
class IToolsFromAppSys;
class IEventTools;
struct AppSystemTable;
struct AppPluginMessage;
} // namespace TAVRO::APP

namespace TAVRO::APP::System {
class IProject;
class IProjectSingle;
class IScene;
class ICamera;
class IStory;
class I2DDrawTools;
class I3DDrawTools;
class IMessage;
class ITools;
class IWaitingResourceManager;
class IPath;
class IError;
class IObject;
class IDataExtention;
class IMessageHandler;
class IMessageObserver;
class IOgreResourceCollector;
struct MessageListener;
struct MessageRecord;
struct CameraState;
struct CameraKey;
struct CaptionEntry;
struct ExtensionItem;
class IBumpMaterialProvider;
struct Point3;
struct SceneObjectRecord;
struct DataFileSlot;
struct ColourBytes;
struct ColourFloats;
struct MeshVertex;
struct MeshTriangle;
struct MeshPart;
struct LinePath;
struct SurfaceGeometry;
struct TextureImage;
struct MaterialDesc;
struct MaterialRecord;
struct ScreenTextDesc;
struct ScreenImageDesc;
} // namespace TAVRO::APP::System
