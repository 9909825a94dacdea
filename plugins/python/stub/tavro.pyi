"""Type stub of the tavro module (the Python bridge, python.so): every name with its
signature, for editors and type checkers. help(tavro.<submodule>) gives the same
documentation from the module itself."""

from typing import Any, Callable, Optional
import uuid

class Error(RuntimeError):
    """A service refused an operation that does something; the text says which."""

class ServiceMissing(Error):
    """The library provides no such service."""

class Refused(Exception):
    """Raise from on_system_ready to refuse loading, with the reason as text."""

class TimeLimitExceeded(BaseException):
    """Raised by the bridge in a plug-in's code that runs longer than the host allows for one
    call (TAVRO_PYTHON_TIME_LIMIT seconds, 30 unless the host says otherwise); again every
    second while the code goes on. Not an Exception: `except Exception` lets it pass."""

class Plugin:
    """Base class of a Python plug-in; the bridge makes one object of the script's subclass.
    
    The bridge sets name (plugin_info["name"], else the file's stem), file and version before
    __init__ runs. Every method below may be overridden; the defaults agree and do nothing.
    An exception raised by any of them is caught by the bridge and reported with its traceback."""

    name: str
    file: str
    version: str

    def on_system_ready(self) -> Any:
        """The services are there: set up. Return False, or raise tavro.Refused(reason), to
        refuse loading."""

    def on_all_loaded(self) -> Any:
        """Every plug-in of the list is loaded."""

    def on_host_run(self, project_loaded) -> Any:
        """The host's cue to do the work (program plug-ins of appsys-host). project_loaded tells
        whether a project file was loaded first. Return False (or raise) to fail the run."""

    def on_plugin_message(self, code, data) -> Any:
        """Any other code a host sends; data is the address of its argument (an int, 0 for
        none). Return True when the code was understood."""

    def on_unload(self) -> Any:
        """The plug-in is unloaded. Return False to stay loaded (it then hears nothing more)."""

    def report_problem(self, text) -> Any:
        """Adds "<name>: <text>" as one more line of the shared error object, where the host
        finds it and fails its run."""

class project:
    """Data items kept with the project the host has open (IProject).
    
    Items are tavro.project.Item under GUIDs of the plug-in's choosing; an item whose text2 is FILE_CACHED is kept in the project's file cache on disk."""

    FILE_CACHED: str = 'FileCatchedAppData'
    class Item:
        """A data item: id, two texts, a version, blocks of bytes and child items."""
        def __eq__(self, arg0: Item) -> bool: ...
        def __init__(self, id: Any = ..., text1: str = ..., text2: str = ..., version: int = ..., blocks: List[bytes] = ..., children: List[Item] = ...) -> None: ...
        blocks: Any
        """The item's data as a list of bytes."""
        children: Any
        """Child items (a copy)."""
        id: Any
        """The item's GUID."""
        text1: Any
        """Free text."""
        text2: Any
        """Free text; FILE_CACHED keeps the item in the file cache."""
        version: Any
        """The item's version number."""

    @staticmethod
    def current_project_id() -> Any:
        """The host's active project id."""

    @staticmethod
    def get_item(id: Any, file_cached: Any = ..., project: Any = ...) -> Any:
        """get_item(id, file_cached=None, project=None) -> Item | None
        
        The item stored under id, or None. file_cached None looks in memory, then in the file cache; True in the file cache only; False in memory only. project: a member project's id (multi-project mode), None for the current project."""

    @staticmethod
    def is_multi_project() -> bool:
        """True in the host's multi-project mode."""

    @staticmethod
    def project_id() -> Any:
        """The id the project was last saved or loaded under (single-project mode)."""

    @staticmethod
    def project_ids() -> list:
        """The member projects' ids in multi-project mode; [] otherwise."""

    @staticmethod
    def remove_item(id: Any, project: Any = ...) -> bool:
        """Removes the item; False when there was none."""

    @staticmethod
    def set_item(item: Item, project: Any = ...) -> None:
        """Stores a copy of item under item.id, replacing an earlier one. Raises tavro.Error when the project is not there or a file-cached item could not be written."""


class scene:
    """The host's scene (IScene): its origin, ray queries, nodes by name and the registry of scene objects (texts tied to a bus listener)."""

    @staticmethod
    def add_object(listener: Any, text1: str = ..., text2: str = ..., text3: str = ..., flag_a: bool = ..., flag_b: bool = ..., notify: bool = ..., id: Any = ...) -> Any:
        """Registers a scene object whose texts the host's name queries match; its listener (a bus listener id) is told SCENE_OBJECT_MATCHED when notify is set. Returns its id; raises tavro.Error for a null listener id."""

    @staticmethod
    def apply_factor(node: str, value: float) -> bool:
        """Hands value to the host for the node ("" the root); the host's answer, False for no such node."""

    @staticmethod
    def bounds(name: str) -> Any:
        """(min, max) of the scene item's bounding box, or None."""

    @staticmethod
    def clear_objects() -> None:
        """Removes every scene object."""

    @staticmethod
    def fit_origin(point: Any) -> bool:
        """Lets the host put the origin at the world point; False once the scene has one."""

    @staticmethod
    def has_origin() -> bool:
        """True when the scene has an origin."""

    @staticmethod
    def intersect_ray(origin: Any, direction: Any, a: int = ..., b: int = ..., mode_b: bool = ...) -> Any:
        """The point a ray from origin along direction (scene frame) hits, or None."""

    @staticmethod
    def op_b(value: int) -> int:
        """The host's scene operation B."""

    @staticmethod
    def op_c(a: int, b: int, c: int) -> int:
        """The host's scene operation C."""

    @staticmethod
    def origin() -> tuple:
        """The scene origin: scene point = world point + origin; (0, 0, 0) while there is none."""

    @staticmethod
    def remove_object(id: Any) -> None:
        """Removes the scene object, if there is one."""

    @staticmethod
    def set_visible(node: str, visible: bool, cascade: bool = ...) -> None:
        """Shows or hides the node ("" the root); raises tavro.Error for no such node."""

    @staticmethod
    def show_bounding_box(node: str, show: bool = ...) -> None:
        """Shows or hides the node's bounding box; raises tavro.Error for no such node."""

    @staticmethod
    def value_a() -> int:
        """The host's scene value A."""


class camera:
    """The host's view camera (ICamera) as tavro.camera.State."""

    class State:
        """A camera: position, target, field of view (radians; 0 is an orthographic camera) and, when up_enabled, its up vector."""
        def __eq__(self, arg0: State) -> bool: ...
        def __init__(self, position: Any = ..., target: Any = ..., field_of_view: float = ..., up: Any = ...) -> None: ...
        field_of_view: Any
        """Radians; 0 is an orthographic camera."""
        position: Any
        """Where the camera stands, (x, y, z) in the scene frame."""
        target: Any
        """The point it looks at."""
        up: Any
        """The up vector."""
        up_enabled: Any
        """Whether the up vector is given to the host."""

    @staticmethod
    def get() -> State:
        """The view camera now. Raises tavro.Error when the host cannot give it."""

    @staticmethod
    def op_a(a: int, b: int, c: int) -> bool:
        """The host's camera operation A (appsys-host: moves the camera by (a, b, c))."""

    @staticmethod
    def op_b(a: int, b: int, c: int) -> bool:
        """The host's camera operation B (appsys-host: turns the camera)."""

    @staticmethod
    def set(state: State) -> None:
        """Places the view camera. Raises tavro.Error when the host refuses (for example a position and target too far apart)."""


class story:
    """The story service (IStory): the story book's stories, their camera channels made of time windows over camera paths, and samples that move a camera along a channel. Stories and paths are handles that find their object again at each use and raise tavro.Error once it is deleted."""

    CAMERA_CHANNEL: int = 1
    class CameraPath:
        """A camera path: timed camera states."""
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        def add_point(self, time: float, camera: State) -> None: ...
        id: Any
        """The path's id."""
        name: Any
        """Its name."""
        def points(self) -> list: ...

    class Sample:
        """A camera path sample built from a camera channel."""
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        def at(self, time: float) -> State: ...
        def delete(self) -> bool: ...
        duration: Any
        """Seconds from the first to the last point."""

    class Story:
        """A story of the story book."""
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        def camera_windows(self, channel: int = ...) -> list: ...
        channel_count: Any
        """The number of channels."""
        def get_item(self, id: Any) -> Any: ...
        id: Any
        """The story's id."""
        name: Any
        """Its name."""
        def sample(self, channel: int = ...) -> Sample: ...
        def set_item(self, item: Item) -> None: ...

    @staticmethod
    def book_id() -> Any:
        """The story book's id."""

    @staticmethod
    def create_camera_path(name: str = ..., points: list = ...) -> CameraPath:
        """A new camera path with the points [(time, tavro.camera.State), ...]."""

    @staticmethod
    def create_story(name: str, windows: list = ...) -> Story:
        """A new story at the end of the story book, with one camera channel whose time windows [(start time, CameraPath), ...] play the paths."""

    @staticmethod
    def delete_camera_path(path: CameraPath, cascade: bool = ...) -> None:
        """Deletes the camera path."""

    @staticmethod
    def delete_story(story: Story, cascade: bool = ...) -> None:
        """Takes the story out of the book and deletes it (with its channels when cascade)."""

    @staticmethod
    def find(id: Any) -> Any:
        """The Story or CameraPath with that id, or None."""

    @staticmethod
    def stories() -> list:
        """The story book's stories, in order."""


class draw2d:
    """Screen elements over the 3D view (I2DDrawTools): text labels, images from pixels and views of a camera, in named layers. Places and sizes are fractions of the view; anchors ANCHOR_TOP_LEFT (0) ... ANCHOR_CENTRE (4) ... ANCHOR_BOTTOM_RIGHT (8). Pixels are 0xAARRGGBB (pixel_from_bytes)."""

    ANCHOR_BOTTOM_CENTRE: int = 7
    ANCHOR_BOTTOM_LEFT: int = 6
    ANCHOR_BOTTOM_RIGHT: int = 8
    ANCHOR_CENTRE: int = 4
    ANCHOR_MIDDLE_LEFT: int = 3
    ANCHOR_MIDDLE_RIGHT: int = 5
    ANCHOR_TOP_CENTRE: int = 1
    ANCHOR_TOP_LEFT: int = 0
    ANCHOR_TOP_RIGHT: int = 2
    MAP_VIEWPORT_TO_WORLD: int = 1
    MAP_WORLD_TO_VIEWPORT: int = 0
    PIXEL_ALPHA_SHIFT: int = 24
    PIXEL_BLUE_SHIFT: int = 0
    PIXEL_GREEN_SHIFT: int = 8
    PIXEL_RED_SHIFT: int = 16
    @staticmethod
    def camera_view(camera: State, x: float, y: float, width: float, height: float, anchor: int = ..., opacity: float = ..., transform: Any = ..., id: Any = ...) -> Any:
        """An element showing the view seen from camera (a tavro.camera.State); returns its id."""

    @staticmethod
    def create_layer(name: str, make_current: bool = ..., z_order: int = ...) -> None:
        """Makes and shows the layer (nothing when it exists); raises tavro.Error for ""."""

    @staticmethod
    def current_layer() -> str:
        """The current layer's name."""

    @staticmethod
    def destroy_all_layers() -> None:
        """Destroys every layer."""

    @staticmethod
    def destroy_element(id: Any) -> None:
        """Destroys the element; raises tavro.Error for an unknown id."""

    @staticmethod
    def destroy_layer(name: str) -> None:
        """Destroys the layer with its elements."""

    @staticmethod
    def has_layer(name: str) -> bool:
        """True when the layer exists."""

    @staticmethod
    def hide_all_layers(hide: bool = ...) -> None:
        """Hides (or shows) every layer."""

    @staticmethod
    def hide_element(id: Any, hide: bool = ...) -> None:
        """Hides or shows the element."""

    @staticmethod
    def hide_layer(name: str, hide: bool = ...) -> None:
        """Hides or shows the layer."""

    @staticmethod
    def image(pixels: Any, x: float, y: float, width: float, height: float, anchor: int = ..., opacity: float = ..., transform: Any = ..., pixel_width: int = ..., pixel_height: int = ..., id: Any = ...) -> Any:
        """An image element from pixels (see tavro docs: uint32 0xAARRGGBB (h, w), uint8 RGBA (h, w, 4), or bytes with pixel_width and pixel_height); returns its id."""

    @staticmethod
    def map_point(a: Any, b: Any = ..., c: int = ...) -> Any:
        """The host's mapping of point a in direction c (MAP_WORLD_TO_VIEWPORT or MAP_VIEWPORT_TO_WORLD; b comes in as the caller's value), or None."""

    @staticmethod
    def move_text(id: Any, x: float, y: float, anchor: int = ...) -> None:
        """Moves the text element's anchor to (x, y)."""

    @staticmethod
    def pixel_bytes(pixel: int) -> tuple:
        """The bytes (red, green, blue, alpha) of the pixel 0xAARRGGBB."""

    @staticmethod
    def pixel_from_bytes(red: int, green: int, blue: int, alpha: int = ...) -> int:
        """The pixel 0xAARRGGBB of textures and screen images from its bytes (each 0 to 255; alpha 255 is opaque). Raises ValueError for a byte out of range."""

    @staticmethod
    def place_image(id: Any, x: float, y: float, width: float, height: float, anchor: int = ..., transform: Any = ...) -> None:
        """Sizes and places the image."""

    @staticmethod
    def set_current_layer(name: str) -> None:
        """Makes the layer current; raises tavro.Error when it does not exist."""

    @staticmethod
    def set_layer_z_order(name: str, z_order: int) -> None:
        """Sets the layer's z-order (200 + z_order)."""

    @staticmethod
    def text(text: str, x: float, y: float, size: float = ..., aspect: float = ..., colour: Any = ..., background: Any = ..., anchor: int = ..., id: Any = ...) -> Any:
        """A text label anchored at (x, y); returns its id. Raises tavro.Error for "" or a place that is not finite."""

    @staticmethod
    def update_camera_view(id: Any, camera: State, x: float, y: float, anchor: int = ..., transform: Any = ...) -> None:
        """Renders the camera element again from camera."""


class draw3d:
    """The plug-ins' own content in the host's OGRE scene (I3DDrawTools): layers of line, surface, mesh and model drawings, with textures and materials registered for reuse.
    
    New drawings go into the current layer with the current material. Vertices are NumPy arrays of rows (x, y, z[, nx, ny, nz[, u, v]]) in world coordinates (scene=True: scene coordinates); a surface or mesh is a list of parts (vertices, triangles), or (positions, triangles, normals, uvs) with normals and uvs as arrays, single rows shared by every vertex, or None. Transforms are 4x4 arrays in row order. Every maker returns the new id (uuid.UUID) and raises tavro.Error when the service refuses. Material kinds are MATERIAL_...; pixels 0xAARRGGBB (pixel_from_bytes)."""

    MATERIAL_BLENDED_CUT_OUT: int = 4
    MATERIAL_BLENDED_TEXTURE: int = 0
    MATERIAL_BLENDED_WRAPPED: int = 5
    MATERIAL_BUMP: int = 3
    MATERIAL_TEXTURE: int = 2
    MATERIAL_UNTEXTURED: int = 1
    PIXEL_ALPHA_SHIFT: int = 24
    PIXEL_BLUE_SHIFT: int = 0
    PIXEL_GREEN_SHIFT: int = 8
    PIXEL_RED_SHIFT: int = 16
    @staticmethod
    def clear_all() -> None:
        """Destroys every layer, drawing, mesh, material and texture."""

    @staticmethod
    def colour_named_object(name: str, colour: Any, a: int = ..., b: int = ..., c: int = ...) -> None:
        """Has the host colour its object of that name."""

    @staticmethod
    def create_layer(make_current: bool = ..., id: Any = ...) -> Any:
        """A new layer's id."""

    @staticmethod
    def current_layer() -> Any:
        """The current layer's id."""

    @staticmethod
    def destroy_drawing(id: Any) -> None:
        """Destroys the drawing."""

    @staticmethod
    def destroy_layer(id: Any) -> None:
        """Destroys the layer with its drawings."""

    @staticmethod
    def destroy_material(id: Any) -> None:
        """Destroys the material."""

    @staticmethod
    def destroy_mesh(id: Any) -> None:
        """Destroys the mesh."""

    @staticmethod
    def destroy_texture(id: Any) -> None:
        """Destroys the texture."""

    @staticmethod
    def drawing_bounds(id: Any) -> Any:
        """(min, max) of the drawing's bounds, or None."""

    @staticmethod
    def has_layer(id: Any) -> bool:
        """True when the layer exists."""

    @staticmethod
    def hide_drawing(id: Any, hide: bool = ...) -> None:
        """Hides or shows the drawing."""

    @staticmethod
    def hide_layer(id: Any, hide: bool = ...) -> None:
        """Hides or shows the layer."""

    @staticmethod
    def layer_bounds(id: Any) -> Any:
        """(min, max) of the layer's bounds, or None."""

    @staticmethod
    def line(points: Any, segments: bool = ..., scene: bool = ..., id: Any = ...) -> Any:
        """A line through the points (segments: pairs of points); scene: points in the scene frame."""

    @staticmethod
    def material(kind: int = ..., texture: Any = ..., name: str = ..., texture_blend: float = ..., opacity: float = ..., ambient: Any = ..., diffuse: Any = ..., specular: Any = ..., emissive: Any = ..., shininess: float = ..., alpha_texture: bool = ..., make_current: bool = ..., id: Any = ...) -> Any:
        """A material: kind MATERIAL_UNTEXTURED (1), MATERIAL_TEXTURE (2) the texture alone, MATERIAL_BLENDED_TEXTURE, _CUT_OUT, _WRAPPED (0, 4, 5) the texture weighted by texture_blend against the lit colour (none of it at 0), MATERIAL_BUMP (3) bump (see MaterialKind in DrawRecords3D.h); opacity other than 1 is translucent; shininess 0 to 1. Made current unless make_current is False."""

    @staticmethod
    def mesh(parts: Any, name: str = ..., id: Any = ...) -> Any:
        """A mesh (not drawn) of the parts, with the current material, to place with mesh_drawing."""

    @staticmethod
    def mesh_drawing(mesh: Any, transform: Any, scene: bool = ..., id: Any = ...) -> Any:
        """A drawing of the mesh placed by the 4x4 transform: a world matrix (the mesh stands where ConvertWorldPoint puts the matrix's point), or a scene matrix with scene=True."""

    @staticmethod
    def model(path: str, id: Any = ...) -> Any:
        """A drawing of a model file (.mesh, or any format Assimp reads), resolved by the host."""

    @staticmethod
    def multi_material_mesh(materials: list, geometries: list, id: Any = ...) -> Any:
        """A mesh whose geometry i (a list of parts) uses materials[i]."""

    @staticmethod
    def pixel_bytes(pixel: int) -> tuple:
        """The bytes (red, green, blue, alpha) of the pixel 0xAARRGGBB."""

    @staticmethod
    def pixel_from_bytes(red: int, green: int, blue: int, alpha: int = ...) -> int:
        """The pixel 0xAARRGGBB of textures and screen images from its bytes (each 0 to 255; alpha 255 is opaque). Raises ValueError for a byte out of range."""

    @staticmethod
    def set_current_layer(id: Any) -> None:
        """Makes the layer current."""

    @staticmethod
    def set_current_material(id: Any) -> None:
        """Makes the material current."""

    @staticmethod
    def set_drawing_factor(id: Any, value: float) -> None:
        """The drawing's factor."""

    @staticmethod
    def set_layer_factor(id: Any, value: float) -> None:
        """The layer's factor."""

    @staticmethod
    def set_local_transform(id: Any, matrix: Any) -> None:
        """Sets the transform in scene coordinates."""

    @staticmethod
    def set_transform(id: Any, matrix: Any, add_origin: bool = ...) -> None:
        """Sets the layer's or drawing's transform; add_origin moves it by the scene origin."""

    @staticmethod
    def set_world_transform(id: Any, matrix: Any) -> None:
        """Sets the transform in world coordinates."""

    @staticmethod
    def show_drawing_bounding_box(id: Any, show: bool = ...) -> None:
        """Shows or hides the drawing's bounding box."""

    @staticmethod
    def show_layer_bounding_box(id: Any, show: bool = ...) -> None:
        """Shows or hides the layer's bounding box."""

    @staticmethod
    def surface(parts: Any, name: str = ..., scene: bool = ..., id: Any = ...) -> Any:
        """A surface drawing of the parts [(vertices, triangles)]."""

    @staticmethod
    def texture(pixels: Any, name: str = ..., width: int = ..., height: int = ..., id: Any = ...) -> Any:
        """A texture from pixels: (h, w) uint32 0xAARRGGBB, (h, w, 4) uint8 RGBA, or bytes RGBA with width and height."""


class bus:
    """The message bus (IMessage): listeners are Python callables that receive a tavro.bus.Message and return True when they handled it. A dispatch calls the listeners one after the other inside the call."""

    APP_CHANNEL: int = 1610612737
    DEFAULT_LEVEL: int = 2952790015
    DELIVER_ALL: int = 0
    DELIVER_FIRST: int = 1
    DELIVER_UNTIL_HANDLED: int = 2
    class Listener:
        """A listener on the bus; remove() takes it off."""
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        id: Any
        """The listener's id."""
        name: Any
        """The listener's name."""
        registered: Any
        """True while it is on the bus."""
        def remove(self) -> None: ...

    MIN_MESSAGE_ID: int = 1610612736
    class Message:
        """A message during one delivery; code, tag, text, extra and mode may be changed by the listener."""
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        channels: Any
        """The channels it is delivered on."""
        code: Any
        """What the message means."""
        extra: Any
        """Free for sender and listeners."""
        id: Any
        """The message's id."""
        listener: Any
        """The id of the listener receiving it."""
        mode: Any
        """The delivery mode."""
        sender: Any
        """Who sent it."""
        tag: Any
        """Free for sender and listeners."""
        text: Any
        """Free for sender and listeners."""

    PROJECT_AFTER_LOAD: int = 1610612773
    PROJECT_AFTER_SAVE: int = 1610612775
    PROJECT_BEFORE_LOAD: int = 1610612772
    PROJECT_BEFORE_SAVE: int = 1610612774
    RESULT_FAILED: int = 4
    RESULT_NONE: int = 0
    RESULT_NO_LISTENER: int = 2
    RESULT_OK: int = 1
    SCENE_OBJECT_MATCHED: int = 1610612767
    @staticmethod
    def dispatch(code: int, channels: Any = ..., mode: int = ..., tag: int = ..., text: str = ..., extra: int = ..., targets: Any = ..., sender: Any = ..., level: int = ...) -> int:
        """Delivers a message to the matching listeners and returns the result code (RESULT_*). Raises tavro.Error for an invalid message."""

    @staticmethod
    def listen(channels: Any, handler: Any, level: int = ..., name: str = ..., senders: Any = ..., id: Any = ...) -> Listener:
        """listen(channels, handler, level=DEFAULT_LEVEL, name='', senders=(), id=None) -> Listener
        
        Registers handler(message) -> bool on the channels (one number or a list). A listener still registered when its plug-in unloads is taken off the bus, with a debug text."""

    @staticmethod
    def send(code: int, channel: int = ..., mode: int = ...) -> int:
        """Dispatches a message with only code, mode and one channel; the result code."""

    @staticmethod
    def unregister(id: Any) -> None:
        """Takes the listener with that id off the bus (any listener's id)."""


class tools:
    """The general tools (ITools): triangulation, polygon math, the sun's position, the host's text queries and values, and data blocks exchanged with the host."""

    @staticmethod
    def host_value_a() -> int:
        """The host's value A."""

    @staticmethod
    def host_value_b() -> int:
        """The host's value B."""

    @staticmethod
    def host_value_c() -> int:
        """The host's value C."""

    @staticmethod
    def main_window() -> Any:
        """The host's main window handle as an int, or None."""

    @staticmethod
    def process_polygons(polygons: list) -> numpy.ndarray[numpy.float64]:
        """process_polygons([(points, subtract), ...]) -> array (n, 2)
        
        The outline of the union of the polygons whose subtract is False less the union of the others: every ring as its points and its first point again. Raises tavro.Error when the polygon math module cannot be loaded or refuses the input (a coordinate that is not finite)."""

    @staticmethod
    def read_host_block(data: bytes) -> Item:
        """The tavro.project.Item the host reads from the bytes. Raises tavro.Error when it refuses them."""

    @staticmethod
    def sun_position(latitude: float, month: int, day: int, hour: float) -> Any:
        """(azimuth, altitude) in radians of the sun at latitude (radians) on month/day at hour (local solar time), or None before sunrise, after sunset or for a month out of range."""

    @staticmethod
    def text_pair_test(first: str, second: str) -> bool:
        """The host's test of two texts."""

    @staticmethod
    def text_query_a(text: str) -> str:
        """The host's text query A (appsys-host: the text without blanks around)."""

    @staticmethod
    def text_query_b(text: str) -> str:
        """The host's text query B (appsys-host: the last '/'-part)."""

    @staticmethod
    def text_query_c(text: str) -> str:
        """The host's text query C (appsys-host: the last part, no extension)."""

    @staticmethod
    def text_query_d(text: str) -> str:
        """The host's text query D (appsys-host: upper case)."""

    @staticmethod
    def text_query_with_value_a(text: str, value: int) -> str:
        """The host's text query A with a value."""

    @staticmethod
    def text_query_with_value_b(text: str, value: int) -> str:
        """The host's text query B with a value."""

    @staticmethod
    def text_value_test(text: str, value: int) -> bool:
        """The host's test of a text against a number."""

    @staticmethod
    def triangulate(points: Any) -> numpy.ndarray[numpy.float64]:
        """triangulate(points) -> array (n, 3, 3)
        
        Triangulates the planar polygon whose corners, in order, are the rows of points (3 columns or more). Raises tavro.Error for fewer than three corners, corners on one line, or a polygon that crosses itself."""

    @staticmethod
    def viewport_size() -> tuple:
        """(width, height) of the view in pixels."""

    @staticmethod
    def write_host_block(a: int, b: int, text: str) -> bytes:
        """The bytes the host writes into a fresh block. Raises tavro.Error when it refuses."""


class waiting:
    """Named waiting resources (IWaitingResourceManager): one owner at a time per name, within and across processes. A Resource is a context manager."""

    class Resource:
        """A waiting-resource object; release() gives it back."""
        def __enter__(self) -> Resource: ...
        def __eq__(self, *args: Any, **kwargs: Any) -> Any: ...
        def __exit__(self, *args) -> None: ...
        def __init__(self, *args: Any, **kwargs: Any) -> Any: ...
        held: Any
        """True until released."""
        name: Any
        """The resource's name."""
        def release(self) -> bool: ...

    @staticmethod
    def create(name: str) -> Resource:
        """A new resource object for name; it owns nothing yet."""

    @staticmethod
    def resource_name() -> str:
        """The name of the waiting resource that guards the view camera."""

    @staticmethod
    def wait(name: str, timeout: float = ...) -> Any:
        """Waits at most timeout seconds (negative: without limit) until the resource is owned and returns the owning Resource; None when the time ran out or the wait can never succeed (held on this thread)."""


class paths:
    """The host's three paths (IPath). appsys-host answers: path_a the program plug-in directory, path_b the configuration directory, path_c the project file of the run."""

    @staticmethod
    def path_a() -> str:
        """The host's path A, unchanged (may be "")."""

    @staticmethod
    def path_b() -> str:
        """The host's path B, unchanged (may be "")."""

    @staticmethod
    def path_c() -> str:
        """The host's path C, unchanged (may be "")."""


class error:
    """The process-wide error object (IError): one error text that plug-ins and the host write and read. Plugin.report_problem adds a line to it."""

    @staticmethod
    def get() -> str:
        """The error text; "" means no error."""

    @staticmethod
    def is_clear() -> bool:
        """True when there is no error text."""

    @staticmethod
    def note() -> str:
        """The second text of the error object (nothing sets it)."""

    @staticmethod
    def set(text: str) -> None:
        """Replaces the error text ("" clears it)."""


class plugins:
    """The Python plug-ins of this bridge."""

    @staticmethod
    def current() -> str:
        """The name of the plug-in whose code runs now."""

    @staticmethod
    def loaded() -> List[str]:
        """The TAVRO.PY lines of the Python plug-ins loaded now, in list order."""

    @staticmethod
    def reload(name: str) -> None:
        """reload(name): unloads the plug-in listed as name (its on_unload) and loads it again from its file as it is now, as a fresh module (on_system_ready, on_all_loaded). Raises tavro.Error when it refuses to unload, cannot be loaded again, or is the caller itself."""


