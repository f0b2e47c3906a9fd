/*
 * Checks how a tileset is read from JSON and what its getters answer for good, partial and broken
 * input. A tileset is reached in two ways: the tileset manager looks it up by name below the
 * working directory and caches the result, while ReadText parses text in memory and counts the
 * lines printed. The fixture's harness holds that manager and the sprite-source module that makes
 * the sheets. Tests that look up names must set the working directory first, to the source tree or
 * to a temporary folder. One test needs no fixture and compares the shipped files with their PNG
 * headers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "core/JsonHelper.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/EngineHarness.h"
#include "world/QWTilesetManager.h"

namespace {

// The size a PNG file's header states; false for anything that is not a PNG.
bool PngSize(const std::string& path, int& width, int& height) {
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each. Width and height follow at bytes 16 and 20, so 24 bytes are enough. A shorter file
    // fails the read and gives false, with width and height left untouched.
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) || header[1] != 'P' || header[2] != 'N' ||
        header[3] != 'G')
        return false;
    // PNG stores its numbers with the high byte first, so the bytes 0, 0, 1, 0 give 1 << 8 = 256.
    auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    width = word(16);
    height = word(20);
    return true;
}

// Counts line ends, not messages, so a last line without its newline would not be counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Sheets are made through the engine's sprite-source module; their textures are never decoded here.
struct TilesetFixture : ::testing::Test {
    // The runner drops each task it is handed, so the decoding of a texture never starts. It must
    // be in place before a test makes its first sheet.
    void SetUp() override {
        Texture::SetTaskRunner([](std::function<void()>) {});
    }
    // Runs before the fixture's members are destroyed, so the module shuts down while the engine
    // that holds it still exists.
    void TearDown() override { sources.Shutdown(); }

    // Reads the document text into a fresh tileset; `lines` counts what it printed.
    Tileset ReadText(const std::string& text) {
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // so cannot stand in a function that returns a Tileset.
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        Tileset tileset;
        tileset.SetFilepath("Test");
        // The capture starts after the parse, so only what Read prints is counted.
        qwtest::LogCapture logCapture;
        tileset.Read(doc);
        lines = Lines(logCapture.Take());
        // A copied Tileset keeps just its name and sheet, as the last test shows, so the sizes and
        // tile properties the tests look at depend on this return making no copy.
        return tileset;
    }

    // The engine must stay declared first: members are initialised in this order, and the two
    // references below are fetched from it.
    qwtest::EngineHarness engine{qwtest::Modules<QWSpriteSourceManager, QWTilesetManager>()};
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    QWTilesetManager& tilesets = engine.Get<QWTilesetManager>();
    int lines = 0;
};

// A tile 0 that is a floor obstacle, so a tileset that loaded empty shows it.
const std::string kTileZero = R"("tiles":[{"id":0,"properties":[{"name":"Obstacle","type":"bool","value":true}]}])";

} // namespace

TEST_F(TilesetFixture, ShippedTilesetsCarryTheirSheetsAndTileProperties) {
    // The manager finds Data/Tilesets relative to the working directory, so this must come before
    // the first GetTileset.
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    Tileset* ground = tilesets.GetTileset("Ground");
    ASSERT_NE(ground, nullptr);
    // The count matches the sheet checked below: 4 columns by 2 rows make 8 tiles.
    EXPECT_EQ(ground->GetTileCount(), 8);
    EXPECT_EQ(ground->GetTileWidth(), 64);
    EXPECT_EQ(ground->GetTileHeight(), 64);
    ASSERT_NE(ground->GetSpriteSource(), nullptr);
    EXPECT_EQ(ground->GetSpriteSource()->GetName(), "GroundTiles");
    EXPECT_EQ(ground->GetSpriteSource()->GetCols(), 4);
    EXPECT_EQ(ground->GetSpriteSource()->GetRows(), 2);

    // The answers expected for one tile of the ground sheet. The field tileType is compared with
    // the collision side getter, which is filled from the property named TileType.
    struct Tile {
        int id;
        bool obstacle, isFloor, edge, deadly, ignore;
        int tileType;
        const char* floor;
    };
    const Tile kTiles[] = {
        {0, true, true, false, false, false, 3, "Stone"}, // floor
        {1, true, false, false, false, false, 2, ""},     // wall
        {2, true, true, true, false, false, 3, "Stone"},  // edge
        {3, true, false, false, true, false, 1, ""},      // deadly
        {4, false, false, false, false, true, 3, ""},     // collision-ignore
        {5, false, false, false, false, false, 0, ""},    // open
        {6, true, false, false, false, false, 1, ""},     // ceiling
        {7, true, true, false, false, false, 3, "Grass"}, // grass floor
    };
    for (const Tile& t : kTiles) {
        // Adds the tile's id to a failure message, since the same seven checks run for each row.
        SCOPED_TRACE(t.id);
        EXPECT_EQ(ground->NavMeshProperty(t.id), t.obstacle);
        EXPECT_EQ(ground->NavMeshIsFloorProperty(t.id), t.isFloor);
        EXPECT_EQ(ground->NavMeshEdgeProperty(t.id), t.edge);
        EXPECT_EQ(ground->NavMeshDeadlyProperty(t.id), t.deadly);
        EXPECT_EQ(ground->NavMeshCollisionIgnore(t.id), t.ignore);
        EXPECT_EQ(ground->NavMeshCollisionSideProperty(t.id), t.tileType);
        EXPECT_EQ(ground->NavMeshFloorProperty(t.id), t.floor);
    }
    // The open tile says "Obstacle": false, so it counts as listed.
    EXPECT_TRUE(ground->IsNavMeshObstacle(5));
    // IsNavMeshObstacle asks whether the tile lists the property, while NavMeshProperty gives its
    // value. Tile 4 has no entry, so both answer false; tile 5 has an entry of false, so only the
    // first answers true.
    EXPECT_FALSE(ground->IsNavMeshObstacle(4));

    struct Spawner {
        const char* tileset;
        int id;
        const char* type;
    };
    // Tiles that stand for something to be spawned. The ids start again at 0 in each tileset, so a
    // row needs both the tileset's name and the id.
    const Spawner kSpawners[] = {{"Props", 0, "Checkpoint"},       {"Props", 1, "Vase"},
                                 {"Props", 2, "TrapBarrierSkull"}, {"Entities", 0, "Player"},
                                 {"Entities", 1, "EnemyMelee"},    {"Entities", 2, "EnemyRanged"},
                                 {"Entities", 3, "ExitDoor"},      {"Entities", 4, "FireRune"},
                                 {"Entities", 5, "EarthRune"},     {"Entities", 6, "LightningRune"}};
    for (const Spawner& s : kSpawners) {
        SCOPED_TRACE(std::string(s.tileset) + " " + s.type);
        Tileset* tileset = tilesets.GetTileset(s.tileset);
        // Props keep their kind under PropType and entities under EntityType, so the tileset's
        // name decides which pair of getters is asked.
        const bool props = std::string(s.tileset) == "Props";
        EXPECT_EQ(props ? tileset->PropTypeProperty(s.id) : tileset->EntityTypeProperty(s.id), s.type);
        EXPECT_EQ(props ? tileset->IsProp(s.id) : tileset->IsEntity(s.id), true);
        // Fatal, because GetCollidable throws for a tile without a box and the checks below would
        // then not run.
        ASSERT_TRUE(tileset->IsCollidable(s.id));
        const Tileset::Collidable& box = tileset->GetCollidable(s.id);
        EXPECT_GT(box.width, 0.0f);
        EXPECT_GT(box.height, 0.0f);
        // The box lies within its tile.
        EXPECT_LE(box.x + box.width, float(tileset->GetTileWidth()));
        EXPECT_LE(box.y + box.height, float(tileset->GetTileHeight()));
    }
}

// The files are the tile editor's own tileset format, and each image is the generated texture the
// engine loads by the image's stem, with the size the file states.
TEST(TilesetFiles, ShippedFilesAreTiledTilesetsWhoseImagesMatch) {
    for (const char* name : {"Ground", "Props", "Entities"}) {
        SCOPED_TRACE(name);
        const std::string folder = qwtest::SourceDir() + "/Data/Tilesets/";
        rapidjson::Document doc;
        Report report;
        // Fatal, since the checks below read members of this document. The report is only there to
        // satisfy the call; its content is not looked at.
        ASSERT_TRUE(JsonHelper::ReadContentFile(doc, folder + name + ".tsj", report));
        EXPECT_EQ(JsonHelper::GetString(doc, "type"), "tileset");
        for (const char* key : {"tiledversion", "version", "image"})
            EXPECT_TRUE(JsonHelper::IsString(doc, key)) << key;
        for (const char* key :
             {"tilewidth", "tileheight", "tilecount", "columns", "imagewidth", "imageheight", "margin", "spacing"})
            EXPECT_TRUE(JsonHelper::IsNumber(doc, key)) << key;
        const std::string image = JsonHelper::GetString(doc, "image");
        int width = 0, height = 0;
        // The image path is relative to the tileset's own folder, so it is joined to that folder
        // and not to the source directory.
        ASSERT_TRUE(PngSize(folder + image, width, height)) << image;
        EXPECT_EQ(width, JsonHelper::GetInt(doc, "imagewidth"));
        EXPECT_EQ(height, JsonHelper::GetInt(doc, "imageheight"));
        // Whole division: a 256 pixel wide image with 64 pixel tiles must state 4 columns. Margin
        // or spacing between tiles is not taken into account here.
        EXPECT_EQ(JsonHelper::GetInt(doc, "columns"), width / JsonHelper::GetInt(doc, "tilewidth"));
        // The prefix is 12 characters long, so substr must be changed together with the text if
        // the folder moves.
        EXPECT_EQ(image.substr(0, 12), "../Textures/");
        for (const rapidjson::Value& tile : JsonHelper::GetArray(doc, "tiles")->GetArray())
            for (const rapidjson::Value& property : JsonHelper::GetArray(tile, "properties")->GetArray())
                for (const char* key : {"name", "type"})
                    EXPECT_TRUE(JsonHelper::IsString(property, key)) << key;
    }
}

TEST_F(TilesetFixture, MissingOrBrokenFilesGiveOneLineAndAnEmptyTilesetCachedLikeAGoodOne) {
    qwtest::TempDir dir;
    // Cut off after a comma, so the file exists but does not parse.
    dir.Write("Data/Tilesets/Broken.tsj", "{ \"tilewidth\": 64, ");
    // A good file with an obstacle at tile 0. If one of the refused names below did reach it, tile
    // 0 would answer true.
    dir.Write("Data/Tilesets/Ground.tsj", "{ \"tilewidth\": 64, \"tileheight\": 64, " + kTileZero + "}");
    qwtest::ScopedCwd cwd(dir.Path());
    for (const char* name : {"NoSuchTileset", "Broken"}) {
        SCOPED_TRACE(name);
        qwtest::LogCapture logCapture;
        Tileset* first = tilesets.GetTileset(name);
        // The text is taken before the assertions so that it holds just the first lookup's output
        // and can be shown when one fails.
        const std::string said = logCapture.Take();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(std::string(name) + ".tsj"), std::string::npos) << said;
        EXPECT_EQ(first->GetTileCount(), 0);
        EXPECT_EQ(first->GetSpriteSource(), nullptr);
        // Empties the capture, so the check below sees only the second lookup. That one must
        // return the same pointer and print nothing, which shows that a failed load is cached and
        // not tried again.
        logCapture.Take();
        EXPECT_EQ(tilesets.GetTileset(name), first);
        EXPECT_EQ(logCapture.Take(), "");
    }
    // A name that is not a plain file name reads nothing, not even a file it would reach.
    for (const char* name : {"../Tilesets/Ground", "Tilesets/Ground", "..\\Ground", "", "/tmp/Ground"}) {
        SCOPED_TRACE(name);
        qwtest::LogCapture logCapture;
        Tileset* refused = tilesets.GetTileset(name);
        EXPECT_EQ(Lines(logCapture.Take()), 1);
        ASSERT_NE(refused, nullptr);
        EXPECT_FALSE(refused->IsNavMeshObstacle(0));
        EXPECT_EQ(tilesets.GetTileset(name), refused);
    }
    // The plain name comes last and does load, which proves that the file was readable all along
    // and that the refusals left nothing behind under this name.
    EXPECT_TRUE(tilesets.GetTileset("Ground")->NavMeshProperty(0));
}

// Sizes that would divide by zero or cut no whole tile: one line, and nothing of the file is kept.
TEST_F(TilesetFixture, UnusableTileSizesLoadEmptyWithOneLine) {
    // JSON members without their braces, which the loop adds. They cover a zero width, a zero
    // height, a negative width with no image, a width given as text, an image narrower than one
    // tile (32 / 64 = 0 columns), an image of no height, and an image that is a number.
    const char* kCases[] = {
        R"("tilewidth":0,"tileheight":64,"image":"a.png","imagewidth":64,"imageheight":64)",
        R"("tilewidth":64,"tileheight":0,"image":"a.png","imagewidth":64,"imageheight":64)",
        R"("tilewidth":-64,"tileheight":64)",
        R"("tilewidth":"64","tileheight":64,"image":"a.png","imagewidth":64,"imageheight":64)",
        R"("tilewidth":64,"tileheight":64,"image":"a.png","imagewidth":32,"imageheight":64)",
        R"("tilewidth":64,"tileheight":64,"image":"a.png","imagewidth":64,"imageheight":0)",
        R"("tilewidth":64,"tileheight":64,"image":7,"imagewidth":64,"imageheight":64)",
    };
    for (const char* members : kCases) {
        SCOPED_TRACE(members);
        // The tile count and the obstacle at tile 0 are valid in themselves, so a reader that kept
        // part of the file would answer 1 or true below.
        const Tileset tileset = ReadText(std::string("{") + members + ",\"tilecount\":1," + kTileZero + "}");
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(tileset.GetTileCount(), 0);
        // Zero even in the cases whose width is a valid 64: the load is all or nothing.
        EXPECT_EQ(tileset.GetTileWidth(), 0);
        EXPECT_EQ(tileset.GetSpriteSource(), nullptr);
        EXPECT_FALSE(tileset.IsNavMeshObstacle(0));
    }
}

// Tile properties of the wrong JSON type are left out with one line; others follow the file's rules.
TEST_F(TilesetFixture, TilePropertiesAreReadByTheirExactNameAndType) {
    // One tiles value to read, the number of lines it must print, and the check to run on the
    // result. The text in what only labels a failure.
    struct Case {
        const char* what;
        const char* tiles;
        int lines;
        std::function<void(const Tileset&)> check;
    };
    // The rows show two kinds of strictness. A number or text property of the wrong type prints a
    // line and leaves the default, whereas a bool property that is not the literal true silently
    // reads as false.
    const Case kCases[] = {
        {"integer tile type", R"([{"id":2,"properties":[{"name":"TileType","type":"int","value":5}]}])", 0,
         [](const Tileset& t) { EXPECT_EQ(t.NavMeshCollisionSideProperty(2), 5); }},
        {"tile type as text", R"([{"id":2,"properties":[{"name":"TileType","type":"string","value":"5"}]}])", 1,
         [](const Tileset& t) { EXPECT_EQ(t.NavMeshCollisionSideProperty(2), 0); }},
        {"fractional tile type", R"([{"id":2,"properties":[{"name":"TileType","value":2.5}]}])", 1,
         [](const Tileset& t) { EXPECT_EQ(t.NavMeshCollisionSideProperty(2), 0); }},
        {"floor type as number", R"([{"id":2,"properties":[{"name":"FloorType","value":7}]}])", 1,
         [](const Tileset& t) { EXPECT_EQ(t.NavMeshFloorProperty(2), ""); }},
        {"prop type as bool", R"([{"id":2,"properties":[{"name":"PropType","value":true}]}])", 1,
         [](const Tileset& t) { EXPECT_FALSE(t.IsProp(2)); }},
        {"id as text", R"([{"id":"2","properties":[{"name":"Obstacle","value":true}]}])", 1,
         [](const Tileset& t) { EXPECT_FALSE(t.IsNavMeshObstacle(2)); }},
        {"no id", R"([{"properties":[{"name":"Obstacle","value":true}]}])", 0,
         [](const Tileset& t) { EXPECT_FALSE(t.IsNavMeshObstacle(0)); }},
        {"obstacle false still listed", R"([{"id":2,"properties":[{"name":"Obstacle","value":false}]}])", 0,
         [](const Tileset& t) {
             // The entry exists although its value is false, so the two getters differ here.
             EXPECT_TRUE(t.IsNavMeshObstacle(2));
             EXPECT_FALSE(t.NavMeshProperty(2));
         }},
        {"bool only from the literal true", R"([{"id":2,"properties":[{"name":"Edge","value":"true"},
                                                                  {"name":"Deadly","value":1}]}])",
         0,
         [](const Tileset& t) {
             EXPECT_FALSE(t.NavMeshEdgeProperty(2));
             EXPECT_FALSE(t.NavMeshDeadlyProperty(2));
         }},
        {"name matched exactly", R"([{"id":2,"properties":[{"name":"obstacle","value":true},
                                                        {"name":"IsFloor","value":true}]}])",
         0,
         [](const Tileset& t) {
             // Neither name is one the reader knows: the first differs from Obstacle only in its
             // capital letter, so the match is case-sensitive.
             EXPECT_FALSE(t.IsNavMeshObstacle(2));
             EXPECT_FALSE(t.NavMeshIsFloorProperty(2));
         }},
        {"first value for an id wins", R"([{"id":2,"properties":[{"name":"EntityType","value":"Enemy"}]},
                                          {"id":2,"properties":[{"name":"EntityType","value":"Player"}]}])",
         0, [](const Tileset& t) { EXPECT_EQ(t.EntityTypeProperty(2), "Enemy"); }},
        {"first collision object wins", R"([{"id":2,"objectgroup":{"objects":[
                                              {"x":1,"y":2,"width":3,"height":4},{"x":9,"y":9,"width":9,"height":9}]}}])",
         0,
         [](const Tileset& t) {
             // Inside a lambda a fatal assertion leaves only the lambda, so the remaining rows
             // still run.
             ASSERT_TRUE(t.IsCollidable(2));
             const Tileset::Collidable& box = t.GetCollidable(2);
             EXPECT_EQ(box.reserved, 0);
             EXPECT_EQ(box.x, 1.0f);
             EXPECT_EQ(box.y, 2.0f);
             EXPECT_EQ(box.width, 3.0f);
             EXPECT_EQ(box.height, 4.0f);
             EXPECT_FALSE(t.IsCollidable(3));
             // Unlike the property getters, which answer a default, this one throws for a tile
             // without a box. Callers must ask IsCollidable first.
             EXPECT_THROW(t.GetCollidable(3), std::out_of_range);
         }},
        {"tiles not an array", R"({"id":2})", 0, [](const Tileset& t) { EXPECT_FALSE(t.IsCollidable(2)); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The 64 by 64 tile size keeps the tileset usable, so the counted lines come from the
        // tiles alone.
        const Tileset tileset = ReadText(std::string(R"({"tilewidth":64,"tileheight":64,"tiles":)") + c.tiles + "}");
        EXPECT_EQ(lines, c.lines);
        c.check(tileset);
    }
}

// Asking for a property a tile lacks answers the default and changes no later answer.
TEST_F(TilesetFixture, PropertyGettersNeverAddEntries) {
    // Tile 1 is listed but has no properties. The value getters are asked first on purpose: had
    // one of them stored its default, the Is... checks after them would answer true.
    const Tileset tileset = ReadText(R"({"tilewidth":64,"tileheight":64,"tiles":[{"id":1,"properties":[]}]})");
    EXPECT_FALSE(tileset.NavMeshProperty(1));
    EXPECT_EQ(tileset.NavMeshCollisionSideProperty(1), 0);
    EXPECT_EQ(tileset.PropTypeProperty(1), "");
    EXPECT_EQ(tileset.EntityTypeProperty(1), "");
    EXPECT_FALSE(tileset.IsNavMeshObstacle(1));
    EXPECT_FALSE(tileset.IsProp(1));
    EXPECT_FALSE(tileset.IsEntity(1));
}

TEST_F(TilesetFixture, SheetAndTileImagesComeFromTheSpriteSourceModule) {
    // 96 x 100 pixels of 32 x 32 tiles: 3 columns, 3 rows.
    Tileset sheet = ReadText(R"({"image":"..\/Textures\/Rocks.png","imagewidth":96,"imageheight":100,
                                 "tilewidth":32,"tileheight":32,"tilecount":9,
                                 "properties":[{"name":"background","value":true},{"name":"transparent"}]})");
    EXPECT_EQ(lines, 0);
    ASSERT_NE(sheet.GetSpriteSource(), nullptr);
    // The sheet takes the image's stem as its name, without folder or extension. In the JSON
    // above, \/ is an escaped slash and reads as a plain one.
    EXPECT_EQ(sheet.GetSpriteSource()->GetName(), "Rocks");
    EXPECT_EQ(sheet.GetSpriteSource()->GetCols(), 3);
    // 100 / 32 leaves 4 pixels over, which make no row: 3 rows, not 4.
    EXPECT_EQ(sheet.GetSpriteSource()->GetRows(), 3);
    EXPECT_EQ(sheet.GetTileCount(), 9);
    EXPECT_EQ(sheet.IsBackground(), 1);
    // The transparent property has no value in the text, which counts as false and prints no line.
    EXPECT_FALSE(sheet.IsTransparent());

    // An image collection: each tile its own one-frame sheet; the tile size comes from the tileset.
    Tileset collection = ReadText(R"({"tilewidth":48,"tileheight":40,"tilecount":2,
        "properties":[{"name":"background","value":false},{"name":"transparent","value":true}],
        "tiles":[{"id":4,"image":"C:\\art\\Barrel.png","imagewidth":48,"imageheight":40},
                 {"id":5,"image":"Lamp.png","imagewidth":48}]})");
    // Without an image of its own the tileset has no common sheet, only the sheets of its tiles.
    EXPECT_EQ(collection.GetSpriteSource(), nullptr);
    EXPECT_EQ(collection.GetTileWidth(), 48);
    EXPECT_EQ(collection.GetTileHeight(), 40);
    EXPECT_EQ(collection.IsBackground(), 0);
    EXPECT_TRUE(collection.IsTransparent());
    // Tile 5 states no image height, so it gets no sheet and asking for it throws. Tile 4 shows
    // that a path with backslashes is cut to its stem as well.
    ASSERT_EQ(collection.GetSpriteSourceList().size(), 1u);
    EXPECT_EQ(collection.GetSpriteSource(4)->GetName(), "Barrel");
    EXPECT_EQ(collection.GetSpriteSource(4)->FrameCount(), 1);
    EXPECT_THROW(collection.GetSpriteSource(5), std::out_of_range);

    // Copies keep the name and the sheet only; assignment leaves the rest of the target alone.
    Tileset copy(sheet);
    EXPECT_EQ(copy.GetFilepath(), "Test");
    EXPECT_EQ(copy.GetSpriteSource(), sheet.GetSpriteSource());
    EXPECT_EQ(copy.GetTileCount(), 0);
    collection = sheet;
    EXPECT_EQ(collection.GetSpriteSource(), sheet.GetSpriteSource());
    // The collection's own width; the sheet assigned to it has tiles 32 wide.
    EXPECT_EQ(collection.GetTileWidth(), 48);
}
