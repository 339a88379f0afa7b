function None(x)
end
function One(x)
    return x
end
function Many(x)
    return 1, 2, 3, "four"
end
