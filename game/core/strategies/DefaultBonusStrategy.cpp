/*
 * Turns board events into changes of three things: the panel's icons, the resource counts and the
 * marks on cells. Init sets up the panel before it adds icons, then hides the bonus items that
 * OnTileDestroyed later looks up by cell. Whatever is found goes through OnItemFound, which builds
 * an icon and hands keys, story items and equipment to their own announcements. Collected and
 * spent resources both change m_resources, and the panel shows a change only after SetResources is
 * called with it.
 */
#include "game/core/strategies/DefaultBonusStrategy.h"

#include <cmath>
#include <map>

#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/players/AchievementPopup.h"

namespace {

// Tile categories (value2 of the tile type).
constexpr int32_t kHidesPowerUp = 4;
constexpr int32_t kMayCoverBonus = 1;
// Power-up types of found items.
constexpr int32_t kFoundMapPiece = 21;
// Collected colour resources stop here.
constexpr float kBonusResourceCap = 999.0f;
// Resources 0 to 4 are held at the cap; slots 5 to 7 may grow past it.
constexpr int32_t kCappedResources = 5;
// The whip cannot be used while the board view moves.
constexpr int32_t kWhipEquipment = 5;
constexpr float kFoundPopupTime = 3.0f;

// Instance names of icons count up over the whole run.
int32_t g_iconCounter = 0;

// The result points into the game data's own table, so it must not be freed and lasts only as long
// as that entry. An unknown type gives null.
const SItemDef* FindItem(int32_t type) {
    const auto& items = GetGameData().items;
    const auto found = items.find(type);
    return found == items.end() ? nullptr : &found->second;
}

// The extra pointer must lead to two ints, column then row. It is not checked for null, so call
// this only for events that carry a cell.
TPoint<int32_t> PointOf(const void* extra) {
    const auto* ints = static_cast<const int32_t*>(extra);
    return {ints[0], ints[1]};
}

}  // namespace

THolder<CPowerUpIcon> CreatePowerUpIcon(const WeakRef<Instance_Movie>& parent, int32_t type, int32_t index,
                                        int32_t level) {
    THolder<CPowerUpIcon> icon(new CPowerUpIcon);
    icon->item = FindItem(type);
    icon->level = level;
    icon->index = index;
    // A negative index means there is no object type to ask, so the name falls back to the item's
    // title. If the type has no item either, the definition stays empty.
    WString definition = index >= 0 ? GetObjectType(index).movie : WString();
    if (definition.empty() && icon->item) definition = icon->item->title;
    // The counter moves on even when the parent is gone, so a name is not handed out twice in a
    // run.
    const WString name = FormatString(u"PowerUpAnim{0}", g_iconCounter++);
    if (Instance_Movie* movie = parent.Get()) {
        icon->movie = WeakRef<Instance_Movie>(TarnEngine::DynamicCast<Instance_Movie>(movie->CreateInstance(definition, name).Get()));
    }
    return icon;
}

THolder<CAchivement> CreateFoundItemPopup(const WString& definition, int32_t kind, const WString& text) {
    THolder<CAchivement> popup(new CAchivement(0, MakeFoundItemPopupMovie(definition, kind, text)));
    popup->remaining = kFoundPopupTime;
    return popup;
}

THolder<IBoardStrategy> CDefaultBonusStrategy::Create() { return THolder<IBoardStrategy>(new CDefaultBonusStrategy); }

// --- Init ---

void CDefaultBonusStrategy::Init(CMatchBoard& board) {
    m_bonusItems = FindObjectsWithAttribute(board.gameObjects, kAttrHiddenBonus);
    m_panel.Init(THolder<CMatchBoard>(&board), board.GetParentMovie());
    // Replaces the member's starting value of 7 for the level; AnnounceKey raises it further with
    // each key.
    m_maxIcons = 10;
    m_resources.assign(kResourceSlots, 0.0f);
    AddEquippedIcons(board);
    HideBonusItems(board);
}

void CDefaultBonusStrategy::AddEquippedIcons(CMatchBoard& board) {
    CGameData* game = CGameData::GetInstance();
    // Without game data there is no profile to read, and the panel starts without equipped icons.
    if (!game) return;
    // Of several object types with one panel id the last one counts.
    std::map<int32_t, int32_t> typeOfId;
    const std::vector<SPieceType>& types = GetLevelData().objectTypes;
    for (size_t i = 0; i < types.size(); ++i) typeOfId[types[i].value1] = static_cast<int32_t>(i);
    for (const SIntPair& pair : game->GetCurrentProfile().slots) {
        // A zero id is an empty slot. The pair's first number travels on as the icon's level.
        if (pair.second == 0) continue;
        const auto found = typeOfId.find(pair.second);
        // An id that no object type carries falls back to type 0, so the slot still gets an icon.
        const int32_t index = found == typeOfId.end() ? 0 : found->second;
        THolder<CPowerUpIcon> icon =
            CreatePowerUpIcon(board.GetParentMovie(), GetObjectType(index).value4, index, pair.first);
        icon->preset = true;
        m_panel.AddIcon(icon);
    }
}

void CDefaultBonusStrategy::HideBonusItems(CMatchBoard& board) {
    const SLevelRecord* level = board.GetLevelRecord();
    for (const THolder<CGameObjectBase>& item : m_bonusItems) {
        // Set while walking the items, so counting is switched off only on a Stage1 level that has
        // at least one bonus item.
        if (level && StagePrefix(level->name) == u"Stage1") m_noResourceCount = true;
        Instance_Movie* movie = item->movie.Get();
        if (!movie) continue;
        const THolder<CCellBase> cell = board.GetCell(item->column, item->row);
        if (!cell) continue;
        // The cell lets go of the movie before the movie is deleted, so that it is not left
        // holding a deleted one. The mark set next stays until OnItemFound clears it.
        cell->DetachMovie(item->movie);
        cell->contentMark = 2;
        movie->Delete();
    }
}

// --- Every frame and every event ---

void CDefaultBonusStrategy::Update(CMatchBoard&, float dt) { m_panel.Update(dt); }

void CDefaultBonusStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                              const void* extra) {
    switch (index) {
    // Index -1 makes OnItemFound stop after clearing the cell's mark: no icon and no pop-up.
    case BoardProperty::MapPieceRevealed: OnItemFound(board, kFoundMapPiece, PointOf(extra), -1); break;
    case BoardProperty::TileDestroyed: OnTileDestroyed(board, arg, PointOf(extra)); break;
    case BoardProperty::ViewMoveRequested:
        m_panel.SetMoving(true);
        m_panel.SetTypeEnabled(kWhipEquipment, false);
        break;
    case BoardProperty::ViewMoveEnded:
        m_panel.SetMoving(false);
        m_panel.SetTypeEnabled(kWhipEquipment, true);
        break;
    case BoardProperty::CellClicked: {
        const TPoint<int32_t> cell = PointOf(extra);
        m_panel.ClickCell(static_cast<float>(cell.x), static_cast<float>(cell.y));
        break;
    }
    case BoardProperty::CancelClick: m_panel.CancelArmed(); break;
    case BoardProperty::StateChanged: CPowerUpsBase::FinishAll(); break;
    case BoardProperty::PowerUpUsed:
        // The event carries the equipment id in arg and its level in value. The charge only
        // touches m_resources, so the panel has to be given the new counts right after it.
        ChargePowerUpCost(arg, TruncateToInt(value));
        m_panel.SetResources(m_resources);
        break;
    case BoardProperty::ResourceCollected: OnResourceCollected(arg, value); break;
    case 67: HandOutExitKey(board); break;
    case BoardProperty::PowerUpUnblocked: m_panel.SetTypeEnabled(arg, true); break;
    case BoardProperty::PowerUpBlocked: m_panel.SetTypeEnabled(arg, false); break;
    case BoardProperty::PowerUpCounterOn: m_panel.SetCounter(arg, TruncateToInt(value), true); break;
    case BoardProperty::PowerUpCounterOff: m_panel.SetCounter(arg, TruncateToInt(value), false); break;
    default: break;
    }
}

void CDefaultBonusStrategy::OnTileDestroyed(CMatchBoard& board, int32_t tileCode, TPoint<int32_t> cell) {
    const int32_t category = GetTileType(tileCode).value2;
    if (category == kHidesPowerUp) {
        // This category needs no bonus item on the cell: the tile itself gives the object type at
        // m_foundPowerUpIndex.
        OnItemFound(board, kFoundMapPiece, cell, m_foundPowerUpIndex);
        return;
    }
    if (category != kMayCoverBonus) return;
    for (const THolder<CGameObjectBase>& item : m_bonusItems) {
        // An item is matched by its own column and row alone, so only the tile on that one cell
        // reveals it, whatever the item's size.
        if (item->column != cell.x || item->row != cell.y) continue;
        const int32_t type = item->typeRecord ? item->typeRecord->value4 : 0;
        if (type == 0) return;
        // With a full panel the item is not revealed and the cell keeps its mark. Keys pass,
        // because AnnounceKey makes room for each one.
        if (m_panel.IconCount() >= m_maxIcons && type != kPowerUpKey) return;
        OnItemFound(board, type, cell, item->typeIndex);
        return;
    }
}

void CDefaultBonusStrategy::OnResourceCollected(int32_t resource, float amount) {
    if (m_noResourceCount) return;
    // A resource number outside the table is dropped.
    if (resource < 0 || resource >= kResourceSlots) return;
    float& count = m_resources[static_cast<size_t>(resource)];
    // Fractions are dropped per event, not summed up: two gains of 1.5 add 2, not 3. In a capped
    // slot 998 plus 3 gives 1001, which is cut to 999.
    count += std::trunc(amount);
    if (count > kBonusResourceCap && resource < kCappedResources) count = kBonusResourceCap;
    m_panel.SetResources(m_resources);
}

void CDefaultBonusStrategy::ChargePowerUpCost(int32_t equipmentId, int32_t level) {
    SpendEquipmentCosts(m_resources, equipmentId, level);
}

void CDefaultBonusStrategy::HandOutExitKey(CMatchBoard& board) {
    THolder<CPowerUpIcon> icon = CreatePowerUpIcon(board.GetParentMovie(), kPowerUpKey, kExitKeyParameter, 0);
    icon->preset = true;
    // Each exit overwrites the icon's position, so with several exits the key starts from the last
    // one. With none it stays where it was created. The exit's position is relative to its parent
    // movie, hence the conversion through that parent.
    for (const THolder<CGameObjectBase>& exit : FindObjectsWithAttribute(board.gameObjects, kAttrKeyExit)) {
        TPoint<float> at = exit->position;
        Instance_Movie* movie = exit->movie.Get();
        Instance_Movie* parent = movie ? movie->GetParent().Get() : nullptr;
        if (parent) parent->LocalToGlobal(at.x, at.y);
        if (Instance_Movie* iconMovie = icon->movie.Get()) iconMovie->SetPosition(at.x, at.y);
    }
    m_panel.AddIcon(icon);
}

// --- Found items ---

void CDefaultBonusStrategy::OnItemFound(CMatchBoard& board, int32_t type, TPoint<int32_t> position, int32_t index) {
    const THolder<CCellBase> cell = board.GetCell(position.x, position.y);
    if (cell) cell->contentMark = 0;
    if (index == -1) return;
    const bool inBoard = type == kFoundMapPiece;
    THolder<CPowerUpIcon> icon =
        CreatePowerUpIcon(inBoard ? board.GetBoardMovie() : board.GetParentMovie(), type, index, 0);
    if (Instance_Movie* movie = icon->movie.Get(); movie && cell) {
        TPoint<float> at = cell->position;
        // A map piece's icon is a child of the board movie and takes the cell's position as it is.
        // Other icons hang on the board's parent movie, so their position must first be carried
        // out of board coordinates.
        if (!inBoard) {
            if (Instance_Movie* boardMovie = board.GetBoardMovie().Get()) boardMovie->LocalToGlobal(at.x, at.y);
        }
        movie->SetPosition(at.x, at.y);
    }
    const int32_t itemId = icon->ItemId();
    if (itemId == kPowerUpKey) {
        AnnounceKey(board, icon, position, index);
    } else if (itemId == kFoundStoryItem) {
        PlayPowerUpSound(u"Story Found");
        GetAchievementsInstance().AddPopup(CreateFoundItemPopup(u"ACT_StoryItem", kFoundStoryItem, WString()));
        board.SetProperty(BoardProperty::ItemFound, 0, 0.0f);
        board.SetProperty(BoardProperty::StoryItemFound, 0, 0.0f);
        icon->DeleteMovie();
    }
    if (type == kFoundEquipment) {
        AnnounceEquipment(board);
        icon->DeleteMovie();
    }
}

void CDefaultBonusStrategy::AnnounceKey(CMatchBoard& board, const THolder<CPowerUpIcon>& icon,
                                        TPoint<int32_t> position, int32_t index) {
    // Each key brings its own place, so keys never use up the room for other found power-ups.
    ++m_maxIcons;
    const SPieceType& type = GetObjectType(index);
    const int32_t stage = type.value5;
    board.SetProperty(stage != 0 ? BoardProperty::KeyFound : BoardProperty::ItemFound, 0, 0.0f);
    board.SetProperty(BoardProperty::ItemFound, 0, 0.0f);
    // The text is the "Keys" entry of the stage's own group: a value5 of 3 reads it from group
    // "Stage3".
    const WString text = LookupText(TextGroup(FormatString(u"Stage{0}", stage)), u"Keys");
    // The array lives only for this call, so a listener must read the cell at once and not keep
    // the pointer.
    const int32_t at[2] = {position.x, position.y};
    board.SetProperty(BoardProperty::KeyItemFound, index, 0.0f, at);
    GetAchievementsInstance().AddPopup(CreateFoundItemPopup(type.movie, kFoundKey, text));
    m_panel.AddIcon(icon);
}

void CDefaultBonusStrategy::AnnounceEquipment(CMatchBoard& board) {
    PlayPowerUpSound(u"Eqt Found");
    const SLevelRecord* level = board.GetLevelRecord();
    const auto& names = GetGameData().names.powerUpNames;
    // The name is looked up by the level's stageKind, not by the item found. Without a level
    // record the search counts as failed, and the two events below are still posted.
    const auto name = level ? names.find(level->stageKind) : names.end();
    // The equipment's picture is its name without the "EQT_" prefix; a
    // shorter name has no picture and gets no pop-up.
    if (name != names.end() && name->second.name.size() >= 4) {
        // A name of "EQT_Whip" gives the picture "Whip_symbol".
        const WString picture = name->second.name.Mid(4, WString::npos) + u"_symbol";
        GetAchievementsInstance().AddPopup(CreateFoundItemPopup(picture, kFoundEquipment, WString()));
    }
    board.SetProperty(BoardProperty::ItemFound, 0, 0.0f);
    board.SetProperty(BoardProperty::EquipmentFound, 0, 0.0f);
}
