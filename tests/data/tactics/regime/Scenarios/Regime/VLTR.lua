-- Main script of the regime tactics fixture: the sample scenario allowing
-- only the regime's own tactics. The script queues what neither side's
-- screens offer here: a bribe, and the movement's blockade of the capital.

local day = 0

function Start()
end

function LuaMain()
    day = day + 1
    if day == 3 then
        VLTR:AddTacticToQueue("Bribe", "Teodor Grail", "Tomas Relic", 0, 1, 0)
    end
    if day == 20 then
        VLTR:AddTacticToQueue("Blockade City", "Mira Solvane", "Vellamar", 0, 5, 1)
    end
end

function RegimeCollapse()
    VLTR:EndGame()
end

function EndGame()
end
