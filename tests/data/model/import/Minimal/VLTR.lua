-- Counts the calls the game makes.
start_calls = 0
main_calls = 0

function Start(n)
    start_calls = start_calls + 1
end

function LuaMain(n)
    main_calls = main_calls + 1
end
