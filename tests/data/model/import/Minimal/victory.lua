victory_calls = 0

function VictoryCondition(n)
    victory_calls = victory_calls + 1
end

function Reward(n)
end
