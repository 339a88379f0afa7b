-- The first day's call builds a string larger than a script may hold.
days = 0
function LuaMain()
    days = days + 1
    if days == 1 then
        local s = "x"
        for i = 1, 27 do
            s = s .. s
        end
    end
end
